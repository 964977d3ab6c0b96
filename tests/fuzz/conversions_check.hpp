#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/value.hpp"

// Any text converts to a value or fails with exactly its conversion message, and every
// count below 10^15 reads back from its money text. Aborts on a violation, so it serves
// the fuzzer and the bounded random test alike.
namespace fornaval::test {

inline void expectConversionOutcome(auto convert, std::string_view text, const std::string& message) {
    try {
        convert(text);
    } catch (const Error& e) {
        if (e.message() != message) std::abort();
    }
}

inline void checkConversions(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    expectConversionOutcome([](std::string_view t) { return toQuantity(t); }, text,
                            "''" + std::string(text) + "'' is not a valid integer value");
    expectConversionOutcome([](std::string_view t) { return toMoney(t, ','); }, text,
                            "'" + std::string(text) + "' is not a valid floating point value");

    if (size >= 8) {
        std::uint64_t bits;
        std::memcpy(&bits, data, 8);
        constexpr std::int64_t kBelow = 1000000000000000;  // 10^15
        std::int64_t count = static_cast<std::int64_t>(bits % (2 * kBelow - 1)) - (kBelow - 1);
        if (toMoney(moneyText(Money::fromCount(count), ','), ',') != Money::fromCount(count)) std::abort();
        if (toQuantity(quantityText(static_cast<Quantity>(bits))) != static_cast<Quantity>(bits)) std::abort();
    }
}

}  // namespace fornaval::test
