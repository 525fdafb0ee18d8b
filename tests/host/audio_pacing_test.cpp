// The audio device's pacing against the game's clock, on a simulated sound
// card whose crystal runs fast or slow and whose calls come in bursts.
#include "host/shared/audio_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/speaker_signal.h"

namespace glacius::platform {
namespace {

using namespace glacius::host;

struct PacingRun {
    Samples lowestLag = 1'000'000;
    Samples highestLag = -1'000'000;
    int corrections = 0;
};

// Ten minutes of buffers of `kFrames` frames. The card plays `ppm` parts per
// million fast; each call comes up to `jitterMs` late (never early: the card
// has the buffer it is playing).
PacingRun simulate(Samples kFrames, double ppm, double jitterMs) {
    AudioPacing pacing(kFrames);
    PacingRun run;
    std::uint32_t random = 12345;
    Samples position = 0;
    const double cardRate = kSampleRate * (1.0 + ppm * 1e-6);
    for (std::int64_t buffer = 0; buffer < 10 * 60 * kSampleRate / kFrames; ++buffer) {
        random = random * 1664525U + 1013904223U;
        const double late = jitterMs * 1e-3 * (random >> 8) / double(1 << 24);
        const double at = static_cast<double>(buffer * kFrames) / cardRate + late;
        const auto gameNow = static_cast<Samples>(at * kSampleRate);
        if (buffer == 0) {
            position = pacing.firstPosition(gameNow);
        } else {
            const Samples change = pacing.correction(gameNow, position, kFrames);
            if (change != 0) ++run.corrections;
            if (change > 0) position += change;
            if (change < 0) position -= std::min(-change, kFrames);  // held frames move nothing
        }
        // Measured once the first second has settled things.
        if (buffer * kFrames > kSampleRate) {
            run.lowestLag = std::min(run.lowestLag, gameNow - position);
            run.highestLag = std::max(run.highestLag, gameNow - position);
        }
        position += kFrames;
    }
    return run;
}

TEST(AudioPacing, KeepsTheDeviceWithinTenMillisecondsBeyondItsLatencyForTenMinutes) {
    struct Case {
        double ppm;
        double jitterMs;
    };
    for (const Samples frames : {512, 1024}) {
        // 67000 ppm: SDL's disk driver, which takes a buffer of 10.7 ms every 10 ms.
        for (const Case& c :
             {Case{0, 0}, Case{0, 6}, Case{200, 3}, Case{-200, 3}, Case{1000, 5}, Case{-1000, 5}, Case{67000, 1}}) {
            const PacingRun run = simulate(frames, c.ppm, c.jitterMs);
            SCOPED_TRACE(testing::Message()
                         << frames << " frames, " << c.ppm << " ppm, " << c.jitterMs << " ms late at most");
            EXPECT_LE(run.highestLag, AudioPacing(frames).latency() + 10 * kSampleRate / 1000);
            // A buffer never reaches past what the game has settled, where the
            // start of a tone asked for meanwhile would be lost.
            EXPECT_GE(run.lowestLag, frames + SpeakerSignal::kLookahead);
            // A card running true and on time needs no corrections at all.
            if (c.ppm == 0 && c.jitterMs == 0) {
                EXPECT_EQ(run.corrections, 0);
            }
        }
    }
}

TEST(AudioPacing, AStallIsPutRightAtOnce) {
    AudioPacing pacing;
    // The device is two seconds behind (it was started late).
    EXPECT_EQ(pacing.correction(96000 + pacing.latency(), 0, 512), 96000);
    // Far ahead: it holds, a buffer at a time.
    AudioPacing ahead;
    EXPECT_EQ(ahead.correction(0, 5000, 512), -512);
    EXPECT_EQ(ahead.correction(512, 5000, 512), -512);
}

}  // namespace
}  // namespace glacius::platform
