#pragma once

#include <compare>
#include <cstdint>
#include <limits>

// An amount of money, a type of its own: a count of pieces or days, or a plain number,
// never passes for one.
namespace fornaval {

// Raises "Arithmetic overflow" (out of line: it is rare).
[[noreturn]] void overflowed();

// A signed 64-bit count of ten-thousandths: the count 1 is 0,0001 euro. It is made from a
// count or from whole units, read as its count, and summed exactly: a sum or difference
// beyond the range raises "Arithmetic overflow". Products and quotients have their own
// rounding and are named functions (moneyProduct, moneyQuotient in core/arith.hpp).
class Money {
public:
    // Counts in one unit: a euro is 10000 ten-thousandths.
    static constexpr std::int64_t kCountsPerUnit = 10000;

    constexpr Money() = default;  // zero

    static constexpr Money fromCount(std::int64_t count) {
        Money m;
        m.count_ = count;
        return m;
    }
    // A whole number of units: units(3) is 3 euro.
    static constexpr Money units(std::int64_t whole) {
        Money m;
        if (__builtin_mul_overflow(whole, kCountsPerUnit, &m.count_)) overflowed();
        return m;
    }
    static constexpr Money max() { return fromCount(std::numeric_limits<std::int64_t>::max()); }
    static constexpr Money min() { return fromCount(std::numeric_limits<std::int64_t>::min()); }

    constexpr std::int64_t count() const { return count_; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;

    // Inline, as a day step does dozens; the error is raised out of line.
    friend Money operator+(Money a, Money b) {
        Money r;
        if (__builtin_add_overflow(a.count_, b.count_, &r.count_)) [[unlikely]]
            overflowed();
        return r;
    }
    friend Money operator-(Money a, Money b) {
        Money r;
        if (__builtin_sub_overflow(a.count_, b.count_, &r.count_)) [[unlikely]]
            overflowed();
        return r;
    }
    Money& operator+=(Money b) { return *this = *this + b; }
    Money& operator-=(Money b) { return *this = *this - b; }

private:
    std::int64_t count_ = 0;
};

// An amount to the cent, as people are shown it: whole cents rounded half away from zero
// by integer arithmetic, with no minus before an amount that rounds to zero.
struct Cents {
    std::uint64_t magnitude = 0;  // the whole range's ends included
    bool negative = false;
};
constexpr Cents centsOf(Money m) {
    const std::int64_t v = m.count();
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    constexpr std::uint64_t unit = Money::kCountsPerUnit / 100;
    const std::uint64_t c = magnitude / unit + (magnitude % unit >= unit / 2 ? 1 : 0);
    return {c, v < 0 && c > 0};
}

// One unit of money, and its count as a number for formulas that work on counts.
inline constexpr Money kMoneyOne = Money::units(1);
inline constexpr double kMoneyOneAsNumber = 10000.0;

// Money entering a floating-point formula: as its count ("count as number"), or as the
// amount itself, the count divided by 10000 ("money as number").
inline double countAsNumber(Money m) { return static_cast<double>(m.count()); }
inline double moneyAsNumber(Money m) { return static_cast<double>(m.count()) / kMoneyOneAsNumber; }

}  // namespace fornaval
