#include <gtest/gtest.h>

using namespace std::string_literals;

#include <random>
#include <string>
#include <vector>

#include "fuzz/conversions_check.hpp"

using fornaval::test::checkConversions;

namespace {

// Bounded random inputs over the conversions' alphabet and beyond: the same check the
// fuzz target runs, so the suite covers it even where libFuzzer is missing.
TEST(ConversionsRandomInput, EveryTextConvertsOrFailsWithItsMessage) {
    std::mt19937_64 gen(20261215);
    const std::string alphabet = "0123456789+-$xXeE,. \t\0abfF\xc3\xa8\xff"s;
    std::vector<std::uint8_t> buf;
    for (int i = 0; i < 300000; ++i) {
        buf.resize(gen() % 40);
        for (auto& b : buf)
            b = (gen() % 4 == 0) ? static_cast<std::uint8_t>(gen())
                                 : static_cast<std::uint8_t>(alphabet[gen() % alphabet.size()]);
        checkConversions(buf.data(), buf.size());
    }
}

TEST(ConversionsRandomInput, HugeTextsAreHandled) {
    for (const std::string& text :
         {std::string(1 << 20, '9'), "," + std::string(1 << 20, '0') + "1", std::string(1 << 20, ' ') + "5",
          "1e" + std::string(1 << 20, '9'), std::string(1 << 20, '\0')}) {
        checkConversions(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
}

}  // namespace
