// The real-time pacer: the lost time it lets go, and the pause of a hidden
// page, which stands still and takes up where it stood, the game's clock
// (which the sound follows) without a jump.
#include "host/shared/real_time_pacer.h"

#include <gtest/gtest.h>

namespace glacius::platform {
namespace {

using namespace glacius::host;

// The machine behind the real clock by up to 50 ms keeps its pace (the next
// waits make it good); further behind, the lost time is let go, and the
// machine's time then stands at the real clock.
TEST(RealTimePacer, LetsTimeGoOnlyWhenTheMachineIsMoreThanFiftyMillisecondsBehind) {
    struct Case {
        Nanos machine;
        Nanos real;
        Nanos elapsedAfter;
    };
    const Case cases[] = {
        {milliseconds(100), milliseconds(80), milliseconds(80)},    // ahead: the host sleeps
        {milliseconds(100), milliseconds(150), milliseconds(150)},  // 50 ms behind: kept
        {milliseconds(100), milliseconds(151), milliseconds(100)},  // further: let go
        {0, seconds(5), 0},                                         // a stall at the start
    };
    for (const Case& c : cases) {
        RealTimePacer pacer;
        pacer.startAt(seconds(1000));
        EXPECT_EQ(pacer.letLostTimeGo(c.machine, seconds(1000) + c.real), c.elapsedAfter) << c.real;
        EXPECT_EQ(pacer.elapsed(seconds(1000) + c.real), c.elapsedAfter) << c.real;
    }
}

// The sound follows the real clock but never runs before the start or past
// what the machine has done.
TEST(RealTimePacer, TheGameClockStaysBetweenTheStartAndTheMachine) {
    RealTimePacer pacer;
    pacer.startAt(seconds(10), milliseconds(500));  // machine time 0.5 s stands at real 10 s
    EXPECT_EQ(pacer.gameClock(seconds(10), seconds(1)), milliseconds(500));
    EXPECT_EQ(pacer.gameClock(seconds(9), seconds(1)), 0);
    EXPECT_EQ(pacer.gameClock(seconds(20), seconds(1)), seconds(1));
}

// A frame is due when the real clock has reached it, but not before the
// machine has drawn it; the host wakes for the first frame that changes the
// picture, and for none when nothing changes.
TEST(RealTimePacer, FramesAreDueByBothClocksAndOnlyChangedOnesWakeTheHost) {
    const Nanos frame3 = RasterFrames::lineStart(3, RasterFrames::kVisibleLines);
    EXPECT_EQ(RealTimePacer::dueFrame(frame3, seconds(1)), 3);
    EXPECT_EQ(RealTimePacer::dueFrame(seconds(1), frame3), 3);
    EXPECT_EQ(RealTimePacer::dueFrame(frame3 - 1, seconds(1)), 2);

    Display display;
    RasterFrames frames;
    frames.pass(display, 0, RasterFrames::lineStart(6, 0));
    RasterFrames::Frame taken;
    ASSERT_TRUE(frames.take(0, display, taken));
    EXPECT_EQ(RealTimePacer::untilChangedFrame(frames, 1, 5, 0), RealTimePacer::kNoFrame);  // all alike

    display.setGraphicsMode(false);
    frames.pass(display, RasterFrames::lineStart(6, 0), RasterFrames::lineStart(9, 0));
    EXPECT_EQ(RealTimePacer::untilChangedFrame(frames, 6, 8, frame3), RasterFrames::lineStart(6, 200) - frame3);
    EXPECT_EQ(RealTimePacer::untilChangedFrame(frames, 6, 5, frame3), RealTimePacer::kNoFrame);  // none to look at
}

constexpr Nanos kMs = milliseconds(1);

TEST(RealTimePacer, APauseStopsTheClockWhereTheMachineCouldFollowIt) {
    struct Case {
        const char* what;
        Nanos machineAtPause;  // the real clock is at 1000 ms
        Nanos stood;
    };
    const Case cases[] = {
        {"the machine ahead of the real clock: the clock stands where it is", 1'008 * kMs, 1'000 * kMs},
        {"the machine a little behind: the clock stands at the machine", 990 * kMs, 990 * kMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealTimePacer pacer;
        pacer.startAt(5'000 * kMs);
        pacer.pause(6'000 * kMs, c.machineAtPause);
        EXPECT_TRUE(pacer.paused());
        for (const Nanos later : {6'000 * kMs, 9'000 * kMs, 600'000 * kMs}) {
            EXPECT_EQ(pacer.elapsed(later), c.stood);
            EXPECT_EQ(pacer.gameClock(later, c.machineAtPause), c.stood);
        }
        // A second pause while paused changes nothing.
        pacer.pause(7'000 * kMs, 0);
        EXPECT_EQ(pacer.elapsed(7'000 * kMs), c.stood);

        // Back after a minute: the clock goes on from where it stood.
        pacer.resume(66'000 * kMs);
        EXPECT_FALSE(pacer.paused());
        EXPECT_EQ(pacer.elapsed(66'000 * kMs), c.stood);
        EXPECT_EQ(pacer.elapsed(66'020 * kMs), c.stood + 20 * kMs);
        EXPECT_EQ(pacer.gameClock(66'020 * kMs, c.machineAtPause + 30 * kMs), c.stood + 20 * kMs);
        EXPECT_EQ(pacer.letLostTimeGo(c.machineAtPause, 66'000 * kMs), c.stood);  // nothing lost meanwhile
    }
}

TEST(RealTimePacer, ResumingWithoutAPauseChangesNothing) {
    RealTimePacer pacer;
    pacer.startAt(5'000 * kMs);
    pacer.resume(9'000 * kMs);
    EXPECT_EQ(pacer.elapsed(9'000 * kMs), 4'000 * kMs);
}

}  // namespace
}  // namespace glacius::platform
