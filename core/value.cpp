/*
 * Converts between text and the two value kinds. Integer quantities are read as signed decimals or
 * 32-bit hexadecimal patterns. Money is read by summing its digits in double precision, scaling by
 * a power of ten built from tables, and rounding to the nearest count. Failed reads throw Error
 * with a message quoting the text. moneyText writes a count as whole units and up to four fraction
 * digits. profitText first rounds to blocks of 100 counts, half to even, and writes at most two
 * fraction digits.
 */
#include "core/value.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace fornaval {

namespace {

// The text sits between doubled single quotes, the form the header promises; reserve sizes the
// message once for the text plus the fixed words.
[[noreturn]] void failInteger(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += "''";
    message += text;
    message += "'' is not a valid integer value";
    throw Error(message);
}

[[noreturn]] void failMoney(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw Error(message);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for any character that is not a hexadecimal digit, which the caller treats as a
// failed conversion.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The doubles nearest to the powers of ten that scale a money text.
constexpr std::array<double, 32> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                           1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                           1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
// Any exponent p below 632 is split into p % 32, (p / 32) % 8 and up to two factors of 1e256. For
// p = 300 that is 1e12 from p % 32, 1e32 from 9 % 8 = 1, and 1e256, since 12 + 32 + 256 = 300.
constexpr std::array<double, 8> kPow10By32 = {1e0, 1e32, 1e64, 1e96, 1e128, 1e160, 1e192, 1e224};
constexpr double kPow10p256 = 1e256;
constexpr double kPow10m256 = 1e-256;

// 2^63, the first double past the int64 range, used as the exclusive upper bound for a count.
constexpr double kTwo63 = 9223372036854775808.0;

// Appends the decimal digits of v to out.
void appendDigits(std::string& out, std::uint64_t v) {
    // 24 characters hold any uint64, which has at most 20 digits.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace

Quantity detail::toQuantityInFull(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    // Empty text, or text made only of blanks, fails.
    if (i == n) failInteger(text);

    bool hex = false;
    bool negative = false;
    const char c = text[i];
    // A lone '$', 'x' or 'X' prefix with nothing after it fails; hexadecimal takes no sign.
    if (c == '$' || c == 'x' || c == 'X') {
        if (i + 1 == n) failInteger(text);
        hex = true;
        ++i;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    } else if (c == '-' || c == '+') {
        if (i + 1 == n) failInteger(text);
        negative = c == '-';
        ++i;
    }

    if (hex) {
        std::uint64_t v = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0) failInteger(text);
            v = v * 16 + static_cast<unsigned>(d);
            // Checked after each digit, so v never grows past one digit beyond 32 bits.
            if (v > 0xFFFFFFFFu) failInteger(text);
        }
        // A 32-bit pattern: 80000000 to FFFFFFFF read as negative numbers.
        return static_cast<Quantity>(static_cast<std::uint32_t>(v));
    }

    std::uint64_t v = 0;
    // The asymmetric limit accepts -2147483648 but not +2147483648.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < n; ++i) {
        if (!isDigit(text[i])) failInteger(text);
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        if (v > limit) failInteger(text);
    }
    // The negation is done in int64, so 2147483648 negates without overflow.
    return negative ? static_cast<Quantity>(-static_cast<std::int64_t>(v)) : static_cast<Quantity>(v);
}

std::string quantityText(Quantity q) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, q);
    return std::string(buf, res.ptr);
}

// Takes no blanks and no sign. The range check runs after each digit, so "0000000001" passes while
// 4294967296 fails.
std::optional<std::uint32_t> parseWord(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

Money toMoney(std::string_view text, char mark) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i == n) failMoney(text);

    bool negative = false;
    // At most one sign is allowed, and it must be followed by something.
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
        if (i == n) failMoney(text);
    }

    // The digits are accumulated exactly as written (times ten, plus the character
    // code, minus 48), each step rounded in double precision.
    double a = 0.0;
    while (i < n && isDigit(text[i])) {
        a = a * 10.0;
        a = a + static_cast<double>(text[i]);
        a = a - 48.0;
        ++i;
    }
    std::int64_t p = 0;
    // Each fraction digit lowers p by one, so the value is a times 10^p: "12,5" with mark ','
    // gives a = 125 and p = -1.
    if (i < n && text[i] == mark) {
        ++i;
        while (i < n && isDigit(text[i])) {
            a = a * 10.0;
            a = a + static_cast<double>(text[i]);
            a = a - 48.0;
            --p;
            ++i;
        }
    }
    // An exponent with no digits adds nothing. Digits stop accumulating past 1024 and the result
    // is capped there, which is enough because any p of 632 or more fails or gives zero.
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        std::int64_t e = 0;
        while (i < n && isDigit(text[i])) {
            if (e <= 1024) e = e * 10 + (text[i] - '0');
            ++i;
        }
        if (e > 1024) e = 1024;
        p = expNegative ? p - e : p + e;
    }
    while (i < n && text[i] == ' ') ++i;
    // Only blanks may follow the number.
    if (i != n) failMoney(text);

    // An overflow anywhere in the conversion is a conversion failure; with the digits
    // accumulated to infinity nothing after could bring a finite value back legitimately.
    if (std::isinf(a)) failMoney(text);

    double x;
    if (p > 0) {
        // A positive exponent of 632 or more is refused as an overflow.
        if (p >= 632) failMoney(text);
        x = a * kPow10[static_cast<std::size_t>(p % 32)];
        const std::int64_t k = (p / 32) % 8;
        if (k != 0) x = x * kPow10By32[static_cast<std::size_t>(k)];
        if (p >= 256) x = x * kPow10p256;
        if (p >= 512) x = x * kPow10p256;
    } else if (p < 0) {
        const std::int64_t q = -p;
        // A negative exponent of 632 or more gives zero rather than a failure.
        if (q >= 632) {
            x = 0.0;
        } else {
            x = a / kPow10[static_cast<std::size_t>(q % 32)];
            const std::int64_t k = (q / 32) % 8;
            if (k != 0) x = x / kPow10By32[static_cast<std::size_t>(k)];
            // Multiplying by 1e-256 finishes the division for the largest parts of q.
            if (q >= 256) x = x * kPow10m256;
            if (q >= 512) x = x * kPow10m256;
        }
    } else {
        x = a;
    }
    x = x * (negative ? -1.0 : 1.0);
    const double y = x * kMoneyOneAsNumber;
    // The negated test also refuses NaN, since every comparison with it is false; the accepted
    // range is [-2^63, 2^63).
    if (!(y >= -kTwo63 && y < kTwo63)) failMoney(text);
    // nearbyint follows the current rounding mode, which is to nearest, ties to even, unless it
    // has been changed.
    return Money::fromCount(static_cast<std::int64_t>(std::nearbyint(y)));
}

std::string moneyText(Money amount, char mark) {
    const std::int64_t m = amount.count();
    // Zero is written as "0", with no fraction and no sign.
    if (m == 0) return "0";
    std::string out;
    out.reserve(24);
    const bool negative = m < 0;
    // Negating in unsigned arithmetic keeps the most negative count from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
    if (negative) out += '-';
    appendDigits(out, magnitude / Money::kCountsPerUnit);
    std::uint64_t frac = magnitude % Money::kCountsPerUnit;
    if (frac != 0) {
        char digits[4];
        int len = 4;
        // Writes all four fraction digits, keeping leading zeros, then trims trailing zeros: a
        // fraction of 500 becomes "0500" and then "05".
        for (int k = 3; k >= 0; --k) {
            digits[k] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        while (digits[len - 1] == '0') --len;
        out += mark;
        out.append(digits, static_cast<std::size_t>(len));
    }
    return out;
}

std::string profitText(Money amount, char mark) {
    const std::int64_t m = amount.count();
    const bool negative = m < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
    // h counts blocks of 100 counts, and rest decides the rounding, half to even. A magnitude of
    // 250 stays at h = 2, while 350 rounds up to 4.
    std::uint64_t h = magnitude / 100;
    const std::uint64_t rest = magnitude % 100;
    if (rest > 50 || (rest == 50 && (h & 1) != 0)) ++h;
    if (h == 0) return std::string();

    std::string out;
    out.reserve(24);
    if (negative) out += '-';
    // With no leading zero, h = 50 gives only the mark and "5".
    if (h / 100 != 0) appendDigits(out, h / 100);
    const unsigned cents = static_cast<unsigned>(h % 100);
    if (cents != 0) {
        out += mark;
        out += static_cast<char>('0' + cents / 10);
        // The second digit is written only when it is not zero: 50 gives "5", and 5 gives "05".
        if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
    }
    return out;
}

}  // namespace fornaval
