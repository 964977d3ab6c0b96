#include "core/random.hpp"

#include <chrono>

namespace fornaval::random {

namespace {
std::uint32_t gSeed = 0;
}

std::uint32_t seed() { return gSeed; }
void setSeed(std::uint32_t word) { gSeed = word; }

std::uint32_t draw(std::uint32_t range) {
    gSeed = gSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(gSeed) * range) >> 32);
}

void reseedFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    gSeed = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count());
}

}  // namespace fornaval::random
