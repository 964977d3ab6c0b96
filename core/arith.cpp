/*
 * Holds the out-of-line halves of checked arithmetic: money products and quotients narrowed from
 * 128 bits, the choice of error for trapped doubles, and the rare cases of rounding doubles.
 */
#include "core/arith.hpp"

#include <cmath>
#include <limits>

namespace fornaval {

namespace {

Money narrowMoney(__int128 v) {
    if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max()) overflowed();
    return Money::fromCount(static_cast<std::int64_t>(v));
}

}  // namespace

Money moneyProduct(Money a, Money b) {
    // Example, with four decimals: 2.5 times 3 is 25000 x 30000 / 10000 = 75000 counts.
    return narrowMoney(static_cast<__int128>(a.count()) * b.count() / Money::kCountsPerUnit);
}

Money moneyQuotient(Money dividend, Money divisor) {
    if (divisor == Money()) fail(kDivisionByZero);
    return narrowMoney(static_cast<__int128>(dividend.count()) * Money::kCountsPerUnit / divisor.count());
}

void overflowed() { fail(kArithmeticOverflow); }

namespace fp {

void trapped(double result, double, double) {
    // A NaN means an invalid operation; any other non-finite result is an overflow.
    if (std::isnan(result)) fail(kInvalidOperation);
    fail(kFloatOverflow);
}

void dividedByZero(double a) {
    // 0/0 and NaN/0 are invalid; any other dividend over zero is a division by zero.
    if (a == 0.0 || std::isnan(a)) fail(kInvalidOperation);
    fail(kFloatDivideByZero);
}

double sqrt(double x) {
    if (std::isnan(x) || x < 0.0) fail(kInvalidOperation);
    return std::sqrt(x);
}

}  // namespace fp

namespace detail {

Money nearestCountOfWhole(double y) {
    if (outsideInt64(y)) fail(kInvalidOperation);
    return Money::fromCount(static_cast<std::int64_t>(y));
}

}  // namespace detail

double wholePart(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;  // 2^52 or more, infinity, NaN
    if (std::fabs(x) < 1.0) return 0.0;
    return std::trunc(x);
}

}  // namespace fornaval
