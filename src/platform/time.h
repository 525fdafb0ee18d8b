// Time on the machine: one integer count of nanoseconds since the machine
// started, used by the clock, the operation costs, the pauses and the speaker.
#pragma once

#include <cstdint>

namespace glacius::platform {

using Nanos = std::int64_t;

inline constexpr Nanos kNanosPerMicrosecond = 1'000;
inline constexpr Nanos kNanosPerMillisecond = 1'000'000;
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;

constexpr Nanos microseconds(std::int64_t us) { return us * kNanosPerMicrosecond; }
constexpr Nanos milliseconds(std::int64_t ms) { return ms * kNanosPerMillisecond; }
constexpr Nanos seconds(std::int64_t s) { return s * kNanosPerSecond; }
constexpr double toSeconds(Nanos t) { return static_cast<double>(t) / static_cast<double>(kNanosPerSecond); }

// A wall-clock time of day, as the machine's clock reports it.
struct TimeOfDay {
    int hours = 0;    // 0..23
    int minutes = 0;  // 0..59
    int seconds = 0;  // 0..59

    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The time of day `elapsed` after `start`, wrapping at midnight.
TimeOfDay addToTimeOfDay(TimeOfDay start, Nanos elapsed);

}  // namespace glacius::platform
