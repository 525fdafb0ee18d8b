// How far the machine runs ahead of the real clock before the window sleeps.
#include <gtest/gtest.h>

#include "host/shared/real_time_pacer.h"

namespace glacius::platform {
namespace {

using namespace glacius::host;

// The moment frame `frame` is whole.
Nanos end(std::int64_t frame) { return RasterFrames::lineStart(frame, RasterFrames::kVisibleLines); }

// Quiet, the machine may be up to two frames ahead before the host sleeps;
// while sound is queued, it sleeps as soon as the machine has passed the end
// of the frame the real clock is in. Either way the sleep ends at the end of
// the newest frame the machine has passed.
TEST(PacerLead, TheMachineRunsTwoFramesAheadOnlyWhileNothingSounds) {
    struct Case {
        const char* what;
        Nanos machine;
        Nanos real;
        bool quiet;
        Nanos wakeAt;
    };
    const Case cases[] = {
        {"in the same frame: runs on", end(10) - 1000, end(10) - 5000, true, RealTimePacer::kNoFrame},
        {"past one frame end, sound: sleeps", end(10) + 1000, end(10) - 5000, false, end(10)},
        {"past one frame end, quiet: runs on", end(10) + 1000, end(10) - 5000, true, RealTimePacer::kNoFrame},
        {"past two frame ends, quiet: sleeps", end(11) + 1000, end(10) - 5000, true, end(11)},
        {"two ends ahead of a real clock that is late in its frame", end(11) + 1000, end(10) - 1, true, end(11)},
        {"behind the real clock: runs on", end(10), end(12), true, RealTimePacer::kNoFrame},
    };
    for (const Case& c : cases) EXPECT_EQ(RealTimePacer::sleepUntil(c.machine, c.real, c.quiet), c.wakeAt) << c.what;
}

// A host looks at the real clock by every frame end the machine passes,
// where whether it sleeps can change, and at least every 4 ms of machine
// time; between looks it does not read the clock.
TEST(PacerLead, TheRealClockIsLookedAtByEveryFrameEnd) {
    struct Case {
        const char* what;
        Nanos machine;
        Nanos look;
    };
    const Case cases[] = {
        {"far from a frame end: 4 ms on", end(10) + 1000, end(10) + 1000 + milliseconds(4)},
        {"near a frame end: at it", end(11) - 1000, end(11)},
        {"at a frame end: 4 ms on", end(11), end(11) + milliseconds(4)},
        {"before the first frame", 0, milliseconds(4)},
        {"just before the first frame end", end(0) - 1, end(0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealTimePacer::nextLook(c.machine), c.look) << c.what;
        EXPECT_GT(RealTimePacer::nextLook(c.machine), c.machine) << c.what;
    }
}

}  // namespace
}  // namespace glacius::platform
