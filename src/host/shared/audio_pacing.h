// Keeps an audio device's read position on the game's clock.
//
// The speaker lays its timeline on the game's clock (sample n at n / 48000 s),
// but a sound card plays by a crystal of its own, a little fast or slow, and
// calls for its buffers in bursts. The device therefore renders a fixed
// latency behind the game's time and measures, at every buffer, how far its
// position is from there. The error is smoothed over a few dozen buffers, so
// that bursty calls do not count; once the smoothed error passes a tolerance
// the position is put back on target: skipped ahead when the card is slow,
// held (what sounds goes on sounding) when it is fast. A drift of 100 ppm
// comes to one small correction every minute or so.
#pragma once

#include <cstddef>
#include <span>

#include "platform/speaker.h"

namespace glacius::platform {
class SpeakerSignal;
}  // namespace glacius::platform

namespace glacius::host {

using namespace platform;

class AudioPacing {
public:
    // Render this far behind the game's time: the device's buffer and, beyond
    // it, the renderer's lookahead and room for bursts and drift (6.3 ms);
    // with buffers of 512 frames 17 ms, of 1024 frames 27.7 ms.
    static constexpr Samples kRoom = 304;
    // Put the position back once the smoothed error passes this: 5 ms
    // behind, but only 2.5 ms ahead, so that a buffer never reaches past
    // what the game has settled (a tone asked for then would lose its start).
    static constexpr Samples kToleranceBehind = 240;
    static constexpr Samples kToleranceAhead = 120;

    // For a device that takes buffers of `bufferFrames` frames.
    explicit AudioPacing(Samples bufferFrames = 512) : latency_(bufferFrames + kRoom) {}

    // How far behind the game's time the position is kept.
    Samples latency() const { return latency_; }

    // Where the first buffer starts, given the game's sample now.
    Samples firstPosition(Samples gameNow) const { return gameNow - latency_; }

    // At a buffer: the game's sample now and the renderer's position. Returns
    // the correction: more than 0, skip that many samples; less than 0, hold
    // that many (at most `frames`, the buffer's length: the rest follows at
    // the next buffers).
    Samples correction(Samples gameNow, Samples position, Samples frames);

    // The step before each buffer of `frames` samples is rendered, with the
    // game's sample now: the first buffer starts `signal` latency() behind;
    // later ones skip or hold it as correction() says. Held samples go to the
    // front of `out` (at most its size); returns how many were written there,
    // which the buffer then starts with.
    std::size_t pull(SpeakerSignal& signal, Samples gameNow, Samples frames, bool first, std::span<float> out);

    // The smoothed error, in samples: above 0 the position is ahead of its target.
    double smoothedError() const { return smoothed_; }

private:
    Samples latency_;
    double smoothed_ = 0.0;
    Samples holdOwed_ = 0;
};

}  // namespace glacius::host
