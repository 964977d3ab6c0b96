#pragma once

#include <cstdint>

// The demand generator: one process-wide 32-bit seed word, a linear congruential
// sequence. The same seed always gives the same demands.
namespace fornaval::random {

std::uint32_t seed();
void setSeed(std::uint32_t word);

// Advances the seed word and returns a number from 0 to range - 1 (0 for a range of
// 0 or 1).
std::uint32_t draw(std::uint32_t range);

// Replaces the seed word with the low 32 bits of a monotonic nanosecond clock.
void reseedFromClock();

}  // namespace fornaval::random
