#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/shortest.hpp"

using namespace fornaval;

namespace {

std::string reference(double x) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

double fromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Every double given must come out exactly as the standard library writes it.
void expectSame(const std::vector<double>& values) {
    int failures = 0;
    for (double x : values) {
        const std::string want = reference(x);
        const std::string got = shortestText(x);
        if (got != want && ++failures <= 20) ADD_FAILURE() << "for " << want << ": got " << got;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

// The edges: zeros, the extremes, subnormals, what is not finite, and the decimals where
// the plain form and the exponent form are about as long.
TEST(ShortestText, EdgesAsTheStandardLibraryWritesThem) {
    using L = std::numeric_limits<double>;
    expectSame({0.0,
                -0.0,
                1.0,
                -1.0,
                0.1,
                0.2,
                0.3,
                1.0 / 3.0,
                2.0 / 3.0,
                100.0,
                1e-4,
                1e-5,
                0.001,
                1234.5678,
                1e15,
                1e16,
                1e17,
                1e21,
                1e22,
                1e23,
                123456789012345680000.0,
                9007199254740993.0,
                5e-324,
                L::denorm_min(),
                L::min(),
                L::max(),
                L::lowest(),
                L::epsilon(),
                L::infinity(),
                -L::infinity(),
                L::quiet_NaN(),
                -L::quiet_NaN(),
                97.43589743589743,
                98.8,
                0.875,
                2.5,
                0.21,
                0.25});
}

// Powers of two are where the rounding interval is lopsided; powers of ten and their
// neighbours are where the two forms change places.
TEST(ShortestText, PowersAndTheirNeighbours) {
    std::vector<double> v;
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), -p});
    }
    for (int e = -320; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), 3 * p, 7.5 * p});
    }
    expectSame(v);
}

// Random bit patterns (every exponent), random integers and random money-like decimals.
TEST(ShortestText, ManyRandomDoubles) {
    std::mt19937_64 random(20261215);
    std::vector<double> v;
    for (int i = 0; i < 100000; ++i) {
        const double x = fromBits(random());
        if (std::isfinite(x)) v.push_back(x);
    }
    for (int i = 0; i < 30000; ++i) v.push_back(static_cast<double>(static_cast<std::int64_t>(random() >> 8)));
    for (int i = 0; i < 30000; ++i) v.push_back(static_cast<double>(random() % 100000000) / 10000.0);
    for (int i = 0; i < 30000; ++i) v.push_back(static_cast<double>(random() % 1000) / 7.0);
    expectSame(v);
}
