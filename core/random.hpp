#pragma once

#include <cstdint>

// The demand generator and the clock that reseeds it. Each game owns its own generator,
// so two games never share a sequence.
namespace fornaval {

// A linear congruential sequence over one 32-bit seed word: the same seed word always
// gives the same demands.
class Random {
public:
    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t word) { seed_ = word; }

    // Advances the seed word and returns a number from 0 to range - 1 (0 for a range of
    // 0 or 1).
    std::uint32_t draw(std::uint32_t range) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * range) >> 32);
    }

private:
    std::uint32_t seed_ = 0;
};

// Where a reseed takes its seed word from: the real clock, or a fixed sequence in tests
// and replays.
class Clock {
public:
    virtual ~Clock() = default;
    // The low 32 bits of the clock's count now.
    virtual std::uint32_t ticks() = 0;
};

// A monotonic nanosecond clock.
class MonotonicClock final : public Clock {
public:
    std::uint32_t ticks() override;
};

}  // namespace fornaval
