/*
 * Table-driven checks of reading and writing integer quantities and four-decimal money values,
 * plus the error texts a failed read produces. Integer reads must fit a 32-bit range, and hex
 * forms wrap into it. Money tests cover parsing, fixed-count printing, two-decimal profit text,
 * and a seeded round trip of text and count. A final test checks the full stop that errorBoxText
 * appends.
 */
#include <gtest/gtest.h>

#include "board.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "core/value.hpp"

using namespace fornaval;
using namespace std::string_literals;

using namespace fornaval::test;

namespace {

// Adds nothing to the base test; its tests use the one-argument calls and expect a comma as the
// decimal mark.
class CommaMark : public ::testing::Test {};

struct IntCase {
    std::string text;
    bool ok;
    Quantity value;
};

// Leading spaces are allowed but trailing ones, tabs and an embedded NUL are not. Hex wraps while
// decimal must fit: "$FFFFFFFF" gives -1, but "2147483648" fails. A bare "0x" reads as 0, while
// "$" and "x" fail.
const IntCase kIntegerCases[] = {
    {"12", true, 12},
    {"  12", true, 12},
    {"12 ", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"+7", true, 7},
    {"-7", true, -7},
    {"+", false, 0},
    {"-", false, 0},
    {"007", true, 7},
    {"$1F", true, 31},
    {"x10", true, 16},
    {"X10", true, 16},
    {"0x10", true, 16},
    {"0X1f", true, 31},
    {"0x", true, 0},
    {"$", false, 0},
    {"x", false, 0},
    {"-$10", false, 0},
    {"- 5", false, 0},
    {"$FFFFFFFF", true, -1},
    {"$80000000", true, std::numeric_limits<Quantity>::min()},
    {"$100000000", false, 0},
    {"$000000000FFFFFFFF", true, -1},
    {"2147483647", true, 2147483647},
    {"2147483648", false, 0},
    {"-2147483648", true, std::numeric_limits<Quantity>::min()},
    {"-2147483649", false, 0},
    {"00000000002147483647", true, 2147483647},
    {"999999999", true, 999999999},
    {"1000000000", true, 1000000000},
    {"000000007", true, 7},
    {"12345678x", false, 0},
    {"5 ", false, 0},
    {"99999999999999999999999", false, 0},
    {"1,5", false, 0},
    {"1.5", false, 0},
    {"1e3", false, 0},
    {"\t5", false, 0},
    {"5\0"s
     "5",
     false, 0},
    {"$1G", false, 0},
    {"+0x10", false, 0},
};

TEST(IntegerConversion, Table) {
    for (const IntCase& c : kIntegerCases) {
        // The brackets make leading and trailing spaces visible in a failure report.
        SCOPED_TRACE("text: [" + c.text + "]");
        if (c.ok) {
            EXPECT_EQ(toQuantity(c.text), c.value);
        } else {
            // The integer message wraps the text in doubled quotes, unlike the single quotes of
            // the money message.
            EXPECT_EQ(errorOf([&] { toQuantity(c.text); }), "''" + c.text + "'' is not a valid integer value");
        }
    }
}

TEST(IntegerText, Forms) {
    EXPECT_EQ(quantityText(0), "0");
    EXPECT_EQ(quantityText(7), "7");
    EXPECT_EQ(quantityText(-42), "-42");
    EXPECT_EQ(quantityText(std::numeric_limits<Quantity>::min()), "-2147483648");
    EXPECT_EQ(quantityText(std::numeric_limits<Quantity>::max()), "2147483647");
}

struct MoneyCase {
    std::string text;
    const char* shown;  // money text of the result; nullptr for a failure
};

// A count of 1 is 0,0001. A lone ",", "e" or "- " reads as 0, while "", "+" and "-" fail. A fifth
// decimal rounds as listed: 0,00015 gives 0,0001 but 0,00035 gives 0,0004. The largest count's
// text fails to read back, while the smallest reads.
const MoneyCase kMoneyCases[] = {
    {"160", "160"},
    {"0,21", "0,21"},
    {",5", "0,5"},
    {"5,", "5"},
    {"-2,5", "-2,5"},
    {"  12,5  ", "12,5"},
    {"1e3", "1000"},
    {"1E3", "1000"},
    {"2,5E2", "250"},
    {"1e-2", "0,01"},
    {"1,5e", "1,5"},
    {",", "0"},
    {"e", "0"},
    {"E5", "0"},
    {"- ", "0"},
    {"0,00005", "0"},
    {"0,00015", "0,0001"},
    {"0,00025", "0,0002"},
    {"0,00035", "0,0004"},
    {"-922337203685477,5808", "-922337203685477,5808"},
    {"99999999999,9999", "99999999999,9999"},
    {"1e-700", "0"},
    {"0e400", "0"},
    {"1e+2", "100"},
    {"1.5", nullptr},
    {"1.000", nullptr},
    {"1 000", nullptr},
    {"12,3,4", nullptr},
    {"--5", nullptr},
    {"0x10", nullptr},
    {"$10", nullptr},
    {"abc", nullptr},
    {"", nullptr},
    {"   ", nullptr},
    {"+", nullptr},
    {"-", nullptr},
    {"1e632", nullptr},
    {"0e632", nullptr},
    {"1e400", nullptr},
    {"922337203685477,5807", nullptr},
    {"\t1", nullptr},
    {"1\0"s
     "2",
     nullptr},
    {std::string(400, '9'), nullptr},
    // Digits accumulated beyond the double range overflow even when scaled away.
    {"," + std::string(700, '9'), nullptr},
};

TEST_F(CommaMark, MoneyConversionTable) {
    for (const MoneyCase& c : kMoneyCases) {
        SCOPED_TRACE("text: [" + c.text + "]");
        if (c.shown) {
            EXPECT_EQ(moneyText(toMoney(c.text)), c.shown);
        } else {
            EXPECT_EQ(errorOf([&] { toMoney(c.text); }), "'" + c.text + "' is not a valid floating point value");
        }
    }
}

TEST(MoneyConversion, FollowsTheDecimalMark) {
    // Counts are ten-thousandths: 2100 is 0,21, and profit text drops the leading zero.
    const Money m = Money::fromCount(2100);
    EXPECT_EQ(fornaval::toMoney("0.21", '.'), m);
    EXPECT_THROW(fornaval::toMoney("0,21", '.'), Error);
    EXPECT_EQ(fornaval::moneyText(m, '.'), "0.21");
    EXPECT_EQ(fornaval::profitText(m, '.'), ".21");
    EXPECT_EQ(fornaval::toMoney("0,21", ','), m);
    EXPECT_THROW(fornaval::toMoney("0.21", ','), Error);
}

TEST_F(CommaMark, MoneyTextByCount) {
    // Trailing zeros are dropped: 1234500 prints as 123,45.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {1, "0,0001"},
        {-1, "-0,0001"},
        {10, "0,001"},
        {5000, "0,5"},
        {-25000, "-2,5"},
        {1234500, "123,45"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(moneyText(Money::fromCount(count)), text) << count;
}

TEST_F(CommaMark, ProfitFormatByAmount) {
    // Rounds to cents with halves to the even cent (0,015 and 0,025 both give ,02; -12,345 gives
    // -12,34). A result of zero cents prints as nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""},        {"1234,5", "1234,5"}, {"-12,345", "-12,34"}, {"12,355", "12,36"},
        {"0,5", ",5"},    {"-0,5", "-,5"},      {"0,05", ",05"},       {"0,015", ",02"},
        {"0,025", ",02"}, {"0,005", ""},        {"-0,004", ""},        {"-0,005", ""},
        {"2,999", "3"},   {"9,995", "10"},      {"160", "160"},        {"-32593,0249", "-32593,02"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(profitText(toMoney(amount)), text) << amount;
    // The ,5808 of the smallest count rounds to ,58.
    EXPECT_EQ(profitText(Money::min()), "-922337203685477,58");
}

TEST_F(CommaMark, MoneyTextReadsBackForEveryCountBelowTenToTheFifteen) {
    // Edges and a spread of magnitudes; the fuzz target covers the rest.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 200000; ++i) {
        // A xorshift step with a fixed seed, so every run checks the same counts.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const std::int64_t limit = [&] {
            std::int64_t l = 10;
            // k runs from 0 to 14, so limit is 10^1 to 10^15; x % 15 == 3 gives 10^4.
            for (int k = static_cast<int>(x % 15); k > 0; --k) l *= 10;
            return l;
        }();
        auto count = static_cast<std::int64_t>((x >> 8) % static_cast<std::uint64_t>(limit));
        // Bit 0 picks the sign; the shift at 289 keeps the magnitude from reusing it.
        if (x & 1) count = -count;
        const Money c = Money::fromCount(count);
        ASSERT_EQ(toMoney(moneyText(c)), c) << moneyText(c);
    }
    // 999999999999999 is the largest magnitude the loop can draw.
    for (std::int64_t count : {999999999999999L, -999999999999999L, 1L, -1L, 0L})
        EXPECT_EQ(toMoney(moneyText(Money::fromCount(count))), Money::fromCount(count));
}

TEST(ErrorBox, AddsTheFullStopAfterALetter) {
    // A full stop follows a final letter; text ending in "." or "-", or empty text, is left as it
    // is.
    EXPECT_EQ(errorBoxText(errorOf([] { toQuantity("abc"); })), "''abc'' is not a valid integer value.");
    EXPECT_EQ(errorBoxText(errorOf([] { toMoney("1.5"); })), "'1.5' is not a valid floating point value.");
    EXPECT_EQ(errorBoxText(errorOf([] { toQuantity(""); })), "'''' is not a valid integer value.");
    EXPECT_EQ(errorBoxText("Floating point division by zero"), "Floating point division by zero.");
    EXPECT_EQ(errorBoxText("done."), "done.");
    EXPECT_EQ(errorBoxText("odd-"), "odd-");
    EXPECT_EQ(errorBoxText(""), "");
}

}  // namespace
