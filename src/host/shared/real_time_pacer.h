// Keeps the machine's time on a real clock, for the hosts that play in real
// time (the window and the web page).
//
// The machine's time runs ahead of the real clock by the modelled cost of
// each operation, and the host sleeps until the real clock catches up. The
// pacer holds the origin: the real time at which machine time 0 stood. When
// the machine falls behind the real clock by more than kMostLag (a slow
// computer, a stalled window, a hidden tab) the game does not rush to catch
// up: the origin moves on and the lost time is let go. Below it, small
// oversleeps are made good by the next waits, so that the game keeps its pace
// on average.
//
// Frames are shown when the real clock reaches them (raster_frames.h): the
// pacer says which frame is due and how long until the next one that
// changes the picture, so that a host wakes for it.
//
// A host that nobody can see or hear (a hidden page) pauses: the real clock,
// as the machine sees it, stands where it was until the host resumes, and
// then goes on from there, so that the game and its sound take up exactly
// where they stood.
//
// Real times are nanoseconds of the host's own steady clock, whatever its
// epoch. The origin may be read from another thread (the audio device's).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "host/shared/raster_frames.h"
#include "platform/time.h"

namespace glacius::host {

using namespace platform;

class RealTimePacer {
public:
    // Behind the real clock by more than this, the lost time is let go.
    static constexpr Nanos kMostLag = milliseconds(50);
    // No frame changes the picture within the wait.
    static constexpr Nanos kNoFrame = INT64_MAX;

    // Machine time `machineTime` stands at real time `realNow`.
    void startAt(Nanos realNow, Nanos machineTime = 0) {
        origin_.store(realNow - machineTime, std::memory_order_release);
    }

    // The real time at machine time 0.
    Nanos origin() const { return origin_.load(std::memory_order_acquire); }

    // Real time since the origin: the machine time the real clock has reached
    // (while paused, where it stood).
    Nanos elapsed(Nanos realNow) const {
        const Nanos stood = pausedAt_.load(std::memory_order_acquire);
        return stood != kRunning ? stood : realNow - origin();
    }

    // The game stands still from `realNow`, with the machine at
    // `machineTime`: the real clock stops where the machine could follow it.
    void pause(Nanos realNow, Nanos machineTime) {
        if (!paused()) pausedAt_.store(std::min(elapsed(realNow), machineTime), std::memory_order_release);
    }
    // It goes on at `realNow` from where it stood.
    void resume(Nanos realNow) {
        if (!paused()) return;
        startAt(realNow, pausedAt_.load(std::memory_order_acquire));
        pausedAt_.store(kRunning, std::memory_order_release);
    }
    bool paused() const { return pausedAt_.load(std::memory_order_acquire) != kRunning; }

    // With the machine at `machineTime`: lets the lost time go when the
    // machine is more than kMostLag behind. Returns the real clock's
    // elapsed time afterwards.
    Nanos letLostTimeGo(Nanos machineTime, Nanos realNow);

    // The game's clock for the sound: the real clock, but never before the
    // start nor past what the machine has done (the sound can only follow
    // the game). Safe from any thread.
    Nanos gameClock(Nanos realNow, Nanos machineTime) const;

    // How many frames the machine may run ahead of the real clock while no
    // sound is queued: a host then sleeps once every two frames on a screen
    // that only waits, and a key pressed meanwhile still reaches the game
    // within them (33 ms). While a tone or a tune sounds, the machine runs
    // ahead only to the end of the frame it is in, as its notes are heard.
    static constexpr std::int64_t kMostLeadFrames = 2;

    // With the machine at `machineTime` and the real clock at `elapsed`: the
    // elapsed time until which the host sleeps (the end of the newest frame
    // the machine has passed), or kNoFrame when the machine runs on. `quiet`:
    // no sound is queued.
    static Nanos sleepUntil(Nanos machineTime, Nanos elapsed, bool quiet);

    // A host need not look at the real clock at every operation: whether it
    // sleeps can change only where the machine passes the end of a frame
    // (sleepUntil), or where a sound is queued, and the frames to show are
    // due at those ends too. So it looks there, and no more than
    // kMostBetweenLooks of machine time apart, so that while the machine runs
    // without sleeping (it is behind) the window's events are still seen
    // that often. With the machine at `machineTime`: the machine time of the
    // next look.
    static constexpr Nanos kMostBetweenLooks = milliseconds(4);
    static Nanos nextLook(Nanos machineTime);

    // The frame to show at `elapsed`: the newest one whole by the real clock,
    // but never one the machine (at `machineTime`) has not drawn, so that
    // time let go does not leave the frames ahead.
    static std::int64_t dueFrame(Nanos elapsed, Nanos machineTime);

    // How long from `elapsed` until the first frame of [first, last] that
    // would change the picture is whole: a host sleeping longer would show
    // it late. kNoFrame when none of them does.
    static Nanos untilChangedFrame(const RasterFrames& frames, std::int64_t first, std::int64_t last, Nanos elapsed);

private:
    static constexpr Nanos kRunning = INT64_MIN;
    std::atomic<Nanos> origin_{0};
    std::atomic<Nanos> pausedAt_{kRunning};
};

}  // namespace glacius::host
