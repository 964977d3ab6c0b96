#pragma once

#include <cmath>
#include <cstdint>

#include "core/error.hpp"

// Checked arithmetic. Nothing here wraps around or produces an infinity or a NaN:
// every result beyond its range raises an Error with the message of its condition.
namespace fornaval {

using Quantity = std::int32_t;  // pieces, days, demands
using Money = std::int64_t;     // a count of ten-thousandths: 1 is 0,0001

// One unit of money, as a count and as a number in floating-point formulas.
inline constexpr Money kMoneyOne = 10000;
inline constexpr double kMoneyOneAsNumber = 10000.0;

// Quantities (32-bit) and money counts (64-bit): sums, differences and products that
// leave their range raise "Arithmetic overflow".
// Inline, as a day step does dozens; the error is raised out of line.
[[noreturn]] void overflowed();
template <class T>
inline T checkedAdd(T a, T b) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) [[unlikely]]
        overflowed();
    return r;
}
template <class T>
inline T checkedSub(T a, T b) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) [[unlikely]]
        overflowed();
    return r;
}
inline Quantity qadd(Quantity a, Quantity b) { return checkedAdd(a, b); }
inline Quantity qsub(Quantity a, Quantity b) { return checkedSub(a, b); }
inline Quantity qmul(Quantity a, Quantity b) {
    Quantity r;
    if (__builtin_mul_overflow(a, b, &r)) [[unlikely]]
        overflowed();
    return r;
}
inline Money madd(Money a, Money b) { return checkedAdd(a, b); }
inline Money msub(Money a, Money b) { return checkedSub(a, b); }

// Money product and quotient, exact on a 128-bit intermediate and truncated toward zero
// to four decimals. The quotient by zero raises "Division by zero".
Money moneyProduct(Money a, Money b);
Money moneyQuotient(Money dividend, Money divisor);

// Money entering a floating-point formula as its count.
inline double countAsNumber(Money m) { return static_cast<double>(m); }

// Double precision with the trapped conditions checked after each operation:
// overflow, invalid operations and the division of a non-zero number by zero.
namespace fp {

// Raise the error of the condition that gave this result (out of line: they are rare).
[[noreturn]] void trapped(double result, double a, double b);
[[noreturn]] void dividedByZero(double a);

// An infinity or NaN out of finite operands means a trapped condition happened; inline,
// as the day step does a few dozen of these.
inline double checked(double result, double a, double b) {
    if (!std::isfinite(result)) [[unlikely]] {
        if (std::isnan(result) || (std::isfinite(a) && std::isfinite(b))) trapped(result, a, b);
    }
    return result;
}

inline double add(double a, double b) { return checked(a + b, a, b); }
inline double sub(double a, double b) { return checked(a - b, a, b); }
inline double mul(double a, double b) { return checked(a * b, a, b); }
inline double div(double a, double b) {
    if (b == 0.0) [[unlikely]]
        dividedByZero(a);
    return checked(a / b, a, b);
}
double sqrt(double x);

}  // namespace fp

// The double taken to the nearest count, ties to even; a NaN or a value outside
// [-2^63, 2^63) raises "Invalid floating point operation".
Money nearestCount(double y);
// The double with its fraction dropped; magnitudes below 1 give +0, magnitudes of 2^52
// or more (and infinities, NaNs) come back unchanged.
double wholePart(double x);
// The double truncated toward zero to a 64-bit whole number; a NaN or a value outside
// [-2^63, 2^63) raises "Invalid floating point operation".
std::int64_t truncation(double x);

}  // namespace fornaval
