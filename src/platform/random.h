// The machine's random numbers: uniform values in [0, 1), seeded once.
//
// The generator is our own integer arithmetic (a SplitMix64 sequence), so the
// same seed gives the same draws with every compiler and library.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace glacius::platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { this->seed(seed); }

    void seed(std::uint64_t seed) { state_ = seed; }

    // A uniform value in [0, 1) with 53 random bits.
    double next();

    // The seed the game takes from the clock: the minutes and seconds of the
    // time of day joined as the number mmss (12:34:56 gives 3456, 07:00:09
    // gives 9).
    static std::uint64_t clockSeed(TimeOfDay time) {
        return static_cast<std::uint64_t>(time.minutes * 100 + time.seconds);
    }

    // Two generators that will draw the same numbers from here on.
    friend bool operator==(const Random&, const Random&) = default;

private:
    std::uint64_t state_ = 0;
};

}  // namespace glacius::platform
