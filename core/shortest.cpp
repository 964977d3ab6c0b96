#include "core/shortest.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fornaval {

namespace {

// A decimal of `digits` (no leading zero) times ten to `exponent` minus the digits after
// the first: the value d.ddd x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

bool readsBack(const Decimal& d, double x) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    text += "e" + std::to_string(d.exponent);
    return std::strtod(text.c_str(), nullptr) == x;
}

// The correctly rounded decimal of `count` significant digits (x positive and finite).
Decimal rounded(double x, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, x);
    Decimal d;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The decimal of the same number of digits one unit in the last place away.
Decimal step(Decimal d, bool up) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (up) {
        for (; i >= 0 && s[i] == '9'; --i) s[i] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[i];
        }
    } else {
        for (; i >= 0 && s[i] == '0'; --i) s[i] = '9';
        if (i < 0) return d;  // never reached: the first digit is not 0
        --s[i];
        if (s[0] == '0') {  // 1000 - 1 = 0999: one digit fewer, a nine more below
            s.erase(s.begin());
            s.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

// The fewest significant digits that read back as x. The correctly rounded decimal of a
// length is the nearest of it; where x sits on a power of two its neighbours above and
// below are not equally far, so the next decimal up or down may read back when the
// nearest does not.
Decimal shortestDigits(double x) {
    for (int count = 1; count < 17; ++count) {
        const Decimal d = rounded(x, count);
        if (readsBack(d, x)) return d;
        for (const bool up : {true, false}) {
            const Decimal n = step(d, up);
            if (n.digits.size() == d.digits.size() && readsBack(n, x)) return n;
        }
    }
    return rounded(x, 17);
}

// A whole number is written with all its digits, exact, as long as the shortest digits
// padded with zeros would be.
std::string plain(const Decimal& d, double x) {
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    if (e >= n - 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", x);
        return buf;
    }
    if (e >= 0) return d.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + d.digits.substr(e + 1);
    return "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
}

std::string scientific(const Decimal& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = d.exponent;
    s += e < 0 ? "e-" : "e+";
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) s += '0';
    s += std::to_string(magnitude);
    return s;
}

}  // namespace

std::string shortestText(double x) {
    if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
    const std::string sign = std::signbit(x) ? "-" : "";
    if (std::isinf(x)) return sign + "inf";
    if (x == 0) return sign + "0";
    const Decimal d = shortestDigits(std::fabs(x));
    std::string p = plain(d, std::fabs(x));
    std::string s = scientific(d);
    return sign + (p.size() <= s.size() ? p : s);
}

}  // namespace fornaval
