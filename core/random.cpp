/*
 * Reads the steady clock so that a reseed of Random gets a fresh seed word.
 */
#include "core/random.hpp"

#include <chrono>

namespace fornaval {

std::uint32_t MonotonicClock::ticks() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Narrowing keeps only the low bits, so the word wraps every 2^32 ns, about 4.3 seconds.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

}  // namespace fornaval
