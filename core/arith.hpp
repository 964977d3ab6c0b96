#pragma once

#include <cmath>
#include <cstdint>

#include "core/error.hpp"
#include "core/money.hpp"

// Checked arithmetic. Nothing here wraps around or produces an infinity or a NaN:
// every result beyond its range raises an Error with the message of its condition.
namespace fornaval {

// Pieces, days, demands: a plain whole number, which money (core/money.hpp) never mixes
// with.
using Quantity = std::int32_t;

// Quantities: sums, differences and products that leave their range raise "Arithmetic
// overflow". Inline, as a day step does dozens; the error is raised out of line.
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

// Money product and quotient, exact on a 128-bit intermediate and truncated toward zero
// to four decimals. The quotient by zero raises "Division by zero".
Money moneyProduct(Money a, Money b);
Money moneyQuotient(Money dividend, Money divisor);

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

// The same four operations unchecked, and checked, for a formula written once over
// either (see formula below).
struct Unchecked {
    static double add(double a, double b) { return a + b; }
    static double sub(double a, double b) { return a - b; }
    static double mul(double a, double b) { return a * b; }
    static double div(double a, double b) { return a / b; }
};
struct Checked {
    static double add(double a, double b) { return fp::add(a, b); }
    static double sub(double a, double b) { return fp::sub(a, b); }
    static double mul(double a, double b) { return fp::mul(a, b); }
    static double div(double a, double b) { return fp::div(a, b); }
};

// The value of f(ops), a formula of finite operands whose divisors are none of its own
// results, as if each operation were checked. It runs unchecked first: an infinity or a
// NaN anywhere inside runs on to the end, so a finite value means no operation trapped.
// Only then is it run again checked, to raise the first condition trapped, in order.
template <class Formula>
inline double formula(Formula f) {
    const double y = f(Unchecked{});
    if (std::isfinite(y)) [[likely]]
        return y;
    return f(Checked{});
}

}  // namespace fp

namespace detail {
inline bool outsideInt64(double x) {
    constexpr double kTwo63 = 9223372036854775808.0;
    return !(x >= -kTwo63 && x < kTwo63);  // NaN included
}
// Magnitudes of 2^52 and more, which have no fraction, NaNs and infinities.
Money nearestCountOfWhole(double y);
}  // namespace detail

// The double taken to the nearest count, ties to even; a NaN or a value outside
// [-2^63, 2^63) raises "Invalid floating point operation". Inline, as the day step
// rounds ten amounts a day: below 2^52 in magnitude, 2^52 added and taken away leaves
// the nearest whole number, ties to even, in the rounding mode (which is never changed
// from round-to-nearest-even), and the nearest of -y is minus the nearest of y.
inline Money nearestCount(double y) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double magnitude = std::fabs(y);
    if (!(magnitude < kTwo52)) [[unlikely]]
        return detail::nearestCountOfWhole(y);
    const auto whole = static_cast<std::int64_t>((magnitude + kTwo52) - kTwo52);
    return Money::fromCount(y < 0.0 ? -whole : whole);
}
// The double with its fraction dropped; magnitudes below 1 give +0, magnitudes of 2^52
// or more (and infinities, NaNs) come back unchanged.
double wholePart(double x);
// The double truncated toward zero to a 64-bit whole number; a NaN or a value outside
// [-2^63, 2^63) raises "Invalid floating point operation".
inline std::int64_t truncation(double x) {
    if (detail::outsideInt64(x)) [[unlikely]]
        fail(kInvalidOperation);
    return static_cast<std::int64_t>(x);
}

}  // namespace fornaval
