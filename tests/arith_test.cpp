/*
 * Pins down the number rules the game rests on. Money is a fixed-point amount with four decimals,
 * held in a 64-bit count. Quantity and Money sums are checked and raise Error instead of wrapping.
 * Floating-point operations stop with a named error on division by zero, invalid operations and
 * overflow. The roundings turn doubles back into counts, and the seeded Random gives fixed
 * sequences. Failures are compared by their message through errorOf, which gives "(no error)" when
 * nothing is raised.
 */
#include <gtest/gtest.h>

#include "board.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/arith.hpp"
#include "core/random.hpp"
#include "core/value.hpp"

using namespace fornaval;

using namespace fornaval::test;

namespace {

constexpr Money kMax = Money::max();
constexpr Money kMin = Money::min();
// One count is the smallest step of an amount: a ten-thousandth of a unit, as units(3) giving
// 30000 shows.
constexpr Money kOneCount = Money::fromCount(1);
constexpr Quantity kQMax = std::numeric_limits<Quantity>::max();
constexpr Quantity kQMin = std::numeric_limits<Quantity>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Money is a type of its own: a piece count, a plain count or a number never passes for an
// amount, and an amount mixes with nothing but amounts.
template <class A, class B>
concept Summable = requires(A a, B b) {
    a + b;
};
template <class A, class B>
concept Comparable = requires(A a, B b) {
    a < b;
};
// These are compile-time checks, so a conversion added to Money breaks the build here rather than
// a test.
static_assert(!std::is_convertible_v<Quantity, Money> && !std::is_convertible_v<std::int64_t, Money>);
static_assert(!std::is_convertible_v<double, Money> && !std::is_convertible_v<Money, double>);
static_assert(!std::is_constructible_v<Money, Quantity> && !std::is_convertible_v<Money, std::int64_t>);
static_assert(!Summable<Money, Quantity> && !Summable<Quantity, Money> && !Summable<Money, double>);
static_assert(!Comparable<Money, int> && Summable<Money, Money> && Comparable<Money, Money>);
static_assert(std::is_trivially_copyable_v<Money> && sizeof(Money) == sizeof(std::int64_t));

TEST(MoneyArithmetic, UnitsAndCounts) {
    EXPECT_EQ(Money::units(3).count(), 30000);
    EXPECT_EQ(Money::units(-2), Money::fromCount(-20000));
    EXPECT_EQ(kMoneyOne, Money::units(1));
    EXPECT_EQ(Money(), Money::fromCount(0));
    EXPECT_EQ(countAsNumber(Money::fromCount(147000)), 147000.0);
    // moneyAsNumber divides the count by 10000 (147000 gives 14.7); countAsNumber keeps the count
    // as it is.
    EXPECT_EQ(moneyAsNumber(Money::fromCount(147000)), 14.7);
    EXPECT_LT(Money::fromCount(-1), Money());
}

TEST(MoneyArithmetic, ProductAndQuotientTruncate) {
    EXPECT_EQ(moneyText(moneyProduct(toMoney("0,21"), toMoney("70"))), "14,7");
    // 0,0001 x 0,5 is 0,00005, below one count, so it truncates to 0.
    EXPECT_EQ(moneyProduct(toMoney("0,0001"), toMoney("0,5")), Money());
    // 14,7 / 365 is 0,040273..., cut to 0,0402. On negatives truncation goes toward zero, giving
    // -0,0402 and not -0,0403.
    EXPECT_EQ(moneyText(moneyQuotient(toMoney("14,7"), toMoney("365"))), "0,0402");
    EXPECT_EQ(moneyText(moneyQuotient(toMoney("17,5"), toMoney("365"))), "0,0479");
    EXPECT_EQ(moneyText(moneyQuotient(toMoney("-14,7"), toMoney("365"))), "-0,0402");
    EXPECT_EQ(moneyText(moneyProduct(toMoney("-0,0001"), toMoney("0,5"))), "0");
    // The 128-bit intermediate keeps products of large counts exact.
    EXPECT_EQ(moneyProduct(kMax, kMoneyOne), kMax);
    EXPECT_EQ(moneyQuotient(kMin, kMoneyOne), kMin);
}

TEST(MoneyArithmetic, Failures) {
    EXPECT_EQ(errorOf([] { moneyQuotient(kMoneyOne, Money()); }), "Division by zero");
    EXPECT_EQ(errorOf([] { moneyProduct(kMax, Money::units(2)); }), "Arithmetic overflow");
    // Dividing by one count multiplies by 10000, which takes kMax beyond the range.
    EXPECT_EQ(errorOf([] { moneyQuotient(kMax, kOneCount); }), "Arithmetic overflow");
    // -kMin is one count beyond kMax.
    EXPECT_EQ(errorOf([] { moneyQuotient(kMin, Money::units(-1)); }), "Arithmetic overflow");
}

TEST(CheckedSums, OverflowIsAnErrorNotAWrap) {
    // The edges themselves are reachable; only one step past them raises.
    EXPECT_EQ(qadd(kQMax - 1, 1), kQMax);
    EXPECT_EQ(qsub(kQMin + 1, 1), kQMin);
    // 46340 squared fits, while 65536 x 32768 (2^31) in the list below does not.
    EXPECT_EQ(qmul(46340, 46340), 2147395600);
    EXPECT_EQ(Money::fromCount(kMax.count() - 1) + kOneCount, kMax);
    EXPECT_EQ(Money::fromCount(kMin.count() + 1) - kOneCount, kMin);
    for (auto op : {+[] { qadd(kQMax, 1); }, +[] { qsub(kQMin, 1); }, +[] { qmul(65536, 32768); },
                    +[] { (void)(kMax + kOneCount); }, +[] { (void)(kMin - kOneCount); }, +[] { qsub(0, kQMin); },
                    +[] {
                        Money m = kMax;
                        m += kOneCount;
                    },
                    +[] {
                        Money m = kMin;
                        m -= kOneCount;
                    },
                    +[] { Money::units(922337203685478); }})
        EXPECT_EQ(errorOf(op), "Arithmetic overflow");
}

TEST(FloatingPoint, NearestWholeAndTruncation) {
    // Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(nearestCount(2.5).count(), 2);
    EXPECT_EQ(nearestCount(3.5).count(), 4);
    EXPECT_EQ(nearestCount(-2.5).count(), -2);
    // -2^63 is exactly a double and exactly kMin's count. In the bad values below, 2^63 is one
    // past the top, and -9223372036854777856 is the next double below -2^63.
    EXPECT_EQ(nearestCount(-9223372036854775808.0), kMin);
    EXPECT_EQ(wholePart(218.6), 218.0);
    EXPECT_EQ(wholePart(-2.7), -2.0);
    // Truncating -0.4 gives a positive zero, not a negative one.
    const double negZeroCandidate = wholePart(-0.4);
    EXPECT_EQ(negZeroCandidate, 0.0);
    EXPECT_FALSE(std::signbit(negZeroCandidate));
    // 2^52 + 1 is already whole and comes back unchanged; infinity and NaN pass through rather
    // than raising.
    EXPECT_EQ(wholePart(4503599627370497.0), 4503599627370497.0);
    EXPECT_TRUE(std::isinf(wholePart(kInf)));
    EXPECT_TRUE(std::isnan(wholePart(kNaN)));
    EXPECT_EQ(truncation(-2.7), -2);
    // 299 / 14 is 21.357..., cut to 21.
    EXPECT_EQ(truncation(299.0 / 14.0), 21);
    EXPECT_EQ(fp::sqrt(4.0), 2.0);
    for (double bad : {kNaN, 9223372036854775808.0, -9223372036854777856.0, kInf}) {
        EXPECT_EQ(errorOf([&] { nearestCount(bad); }), "Invalid floating point operation") << bad;
        EXPECT_EQ(errorOf([&] { truncation(bad); }), "Invalid floating point operation") << bad;
    }
    EXPECT_EQ(errorOf([] { fp::sqrt(-1.0); }), "Invalid floating point operation");
}

TEST(FloatingPoint, TrappedConditions) {
    EXPECT_EQ(errorOf([] { fp::div(5.0, 0.0); }), "Floating point division by zero");
    EXPECT_EQ(errorOf([] { fp::div(-5.0, -0.0); }), "Floating point division by zero");
    // 0/0 counts as an invalid operation, not as a division by zero, whatever the signs of the
    // zeros.
    EXPECT_EQ(errorOf([] { fp::div(0.0, 0.0); }), "Invalid floating point operation");
    EXPECT_EQ(errorOf([] { fp::div(-0.0, 0.0); }), "Invalid floating point operation");
    EXPECT_EQ(errorOf([] { fp::mul(1e300, 1e300); }), "Floating point overflow");
    EXPECT_EQ(errorOf([] { fp::add(1.7e308, 1.7e308); }), "Floating point overflow");
    EXPECT_EQ(errorOf([] { fp::div(1e300, 1e-300); }), "Floating point overflow");
    // Underflow and inexact results pass with the rounded result.
    EXPECT_EQ(fp::mul(1e-300, 1e-300), 0.0);
    EXPECT_EQ(fp::div(1.0, 3.0), 1.0 / 3.0);
}

// The inline rounding against the library's, on ties, near the powers of two where the
// spacing of doubles changes, and on random magnitudes of every size.
TEST(FloatingPoint, NearestCountIsTheLibrarysRounding) {
    std::vector<double> values = {0.0,      -0.0,     0.5,   -0.5, 1.5,   -1.5,   0.49999999999999994,
                                  2.5e-320, 1e15,     -1e15, 1e18, -1e18, 9.2e18, -9.2e18,
                                  123456.5, -123456.5};
    // Between 2^50 and 2^63 the spacing of doubles grows from a quarter to 2048, so p + 0.5 and p
    // - 1.5 may be ties, whole or rounded away. Values from 2^63 up are left out as no count holds
    // them.
    for (int e = 50; e <= 63; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), p + 0.5, p - 0.5, p - 1.5})
            if (v < 9223372036854775808.0) {
                values.push_back(v);
                values.push_back(-v);
            }
    }
    Random r;
    r.setSeed(99);
    for (int i = 0; i < 20000; ++i) {
        // draw(70) gives 0 to 69, so the exponents run from -8 to 61 and the mantissa lies in [1,
        // 2).
        const double mantissa = static_cast<double>(r.draw(0xFFFFFFFFu)) / 4294967296.0 + 1.0;
        const double v = std::ldexp(mantissa, static_cast<int>(r.draw(70)) - 8);
        if (v < 9223372036854775808.0) values.push_back(r.draw(2) ? v : -v);
    }
    for (double v : values)
        ASSERT_EQ(nearestCount(v).count(), static_cast<std::int64_t>(std::nearbyint(v))) << std::hexfloat << v;
}

// A formula run unchecked first stops with the error of its first trapped operation, as
// the same formula checked step by step, and otherwise gives the same value.
TEST(FloatingPoint, FormulasCheckedAsAWhole) {
    struct Case {
        double a, b, c;
    };
    const Case cases[] = {{2.0, 3.0, 4.0},       {1e300, 1e300, 1.0},     {1e300, 1e300, 0.0},
                          {1.0, 0.0, 2.0},       {0.0, 0.0, 1.0},         {5.0, 1.0, 0.0},
                          {1e-300, 1e-300, 3.0}, {-1e308, 1e308, -1e308}, {1.7e308, 2.0, 0.5}};
    for (const Case& c : cases) {
        // The formula a/b x c + a x c is written once against an operation object, so it runs both
        // unchecked as a whole through fp::formula and step by step with fp::Checked.
        const auto f = [&](auto op) { return op.add(op.mul(op.div(c.a, c.b), c.c), op.mul(c.a, c.c)); };
        const std::string whole = errorOf([&] { fp::formula(f); });
        const std::string stepwise = errorOf([&] { f(fp::Checked{}); });
        EXPECT_EQ(whole, stepwise) << c.a << " " << c.b << " " << c.c;
        if (stepwise == "(no error)") {
            EXPECT_EQ(fp::formula(f), f(fp::Checked{}));
        }
    }
}

TEST(RandomGenerator, SequencesFromSeedZero) {
    // Each range draws from a fresh Random at seed 0; ranges 1 and 0 give only 0.
    const std::pair<std::uint32_t, std::array<std::uint32_t, 6>> cases[] = {
        {5, {0, 0, 4, 1, 1, 3}},
        {11, {0, 0, 9, 2, 3, 7}},
        {1, {0, 0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [range, expected] : cases) {
        Random r;
        for (std::uint32_t want : expected) EXPECT_EQ(r.draw(range), want) << "range " << range;
    }
    // The seed word advances the same way whatever the range.
    Random r;
    // Each draw moves the seed word once, even with range 0: from 0 to 1, then to 134775814.
    r.draw(0);
    EXPECT_EQ(r.seed(), 1u);
    r.draw(7);
    EXPECT_EQ(r.seed(), 134775814u);
}

TEST(RandomGenerator, WideRangeStaysBelowIt) {
    Random r;
    // With the seed word at its top and a range of 2^31, every draw still stays below the range.
    r.setSeed(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.draw(2147483648u), 2147483648u);
}

}  // namespace
