/*
 * Works in whole seconds since midnight, so a fraction of a second in the elapsed time is dropped.
 */
#include "platform/time.h"

namespace glacius::platform {

TimeOfDay addToTimeOfDay(TimeOfDay start, Nanos elapsed) {
    constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
    const std::int64_t startSeconds = (start.hours * 60 + start.minutes) * 60 + start.seconds;
    std::int64_t total = (startSeconds + elapsed / kNanosPerSecond) % kSecondsPerDay;
    // % keeps the sign: 00:00:10 less 20 s gives -10, which becomes 86390, or 23:59:50.
    if (total < 0) total += kSecondsPerDay;
    return TimeOfDay{static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60), static_cast<int>(total % 60)};
}

}  // namespace glacius::platform
