#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/arith.hpp"

// Text forms of the two kinds of value that the fields hold.
namespace fornaval {

namespace detail {
Quantity toQuantityInFull(std::string_view text);
}

// Integer conversion: decimal or hexadecimal ($1F, x1F, 0x1F), optional sign, leading
// blanks allowed and nothing after. Fails with "''TEXT'' is not a valid integer value".
// Inline for the texts typed most, up to nine plain digits, which cannot overflow.
inline Quantity toQuantity(std::string_view text) {
    if (text.empty() || text.size() > 9) return detail::toQuantityInFull(text);
    Quantity v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return detail::toQuantityInFull(text);
        v = v * 10 + (c - '0');
    }
    return v;
}
std::string quantityText(Quantity q);

// A seed word written as decimal digits, leading zeros allowed: 0 to 4294967295.
std::optional<std::uint32_t> parseWord(std::string_view digits);

// Money conversion: digits, decimal mark, exponent, taken through double precision to
// the nearest count. Fails with "'TEXT' is not a valid floating point value". The mark
// is the game's decimal mark (see GameContext): a comma once the board is up.
Money toMoney(std::string_view text, char mark);
std::string moneyText(Money m, char mark);

// The profit format "#.##": hundredths, no leading zero, empty for amounts that round
// to zero.
std::string profitText(Money m, char mark);

}  // namespace fornaval
