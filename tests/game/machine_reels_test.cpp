// The reel spins: what they ask of the speaker and what the windows show.
#include <gtest/gtest.h>

#include <vector>

#include "machine_rig.h"
#include "platform/speaker.h"

namespace glacius {
namespace {

using slot_testing::MachineRig;

TEST(ReelSpin, StartSpinTicksEveryFrameAndClosesEachReel) {
    struct Case {
        int soundOn;
        int ticks;   // 37 Hz tones that sound
        int silent;  // 37 Hz requests of no length
    };
    // 20 frames and a closing tick for each of three reels; with the sound
    // off every frame still asks for a silent tick, and no reel closes.
    for (const Case c : {Case{1, 63, 0}, Case{0, 0, 60}}) {
        SCOPED_TRACE(c.soundOn);
        MachineRig rig(c.soundOn);
        rig.showPlayScreen();
        rig.game.state.reelX = slot::kLeftReelX;
        slot::startSpin(rig.game);
        const GameState& s = rig.game.state;
        EXPECT_EQ(rig.tonesOf(37.0), c.ticks);
        EXPECT_EQ(rig.toneFrequencies().size(), static_cast<std::size_t>(c.ticks));
        EXPECT_EQ(rig.counts().silentTones, c.silent);
        EXPECT_EQ(rig.reelShown(slot::kLeftReelX), s.reel1);
        EXPECT_EQ(rig.reelShown(slot::kMiddleReelX), s.reel2);
        EXPECT_EQ(rig.reelShown(slot::kRightReelX), s.reel3);
        EXPECT_EQ(s.reelX, 147);
    }
}

TEST(ReelSpin, ReSpinLeavesHeldReelsAlone) {
    struct Case {
        int hold1, hold2, hold3;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}, Case{1, 0, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.hold1 << c.hold2 << c.hold3);
        MachineRig rig;
        rig.showPlayScreen();
        GameState& s = rig.game.state;
        s.hold1 = c.hold1;
        s.hold2 = c.hold2;
        s.hold3 = c.hold3;
        // Digits no window can show, so a reel that spun is seen to change.
        s.reel1 = s.reel2 = s.reel3 = 10;
        const platform::Sprite before = rig.display().cut(0, 140, 150, 175);
        slot::reSpin(rig.game);

        const int spinning = 3 - c.hold1 - c.hold2 - c.hold3;
        // 20 frames a reel and no closing tick.
        EXPECT_EQ(rig.tonesOf(37.0), 20 * spinning);
        const int holds[] = {c.hold1, c.hold2, c.hold3};
        const int reels[] = {s.reel1, s.reel2, s.reel3};
        for (int i = 0; i < 3; ++i) {
            const int x = slot::kLeftReelX + i * slot::kReelPitch;
            if (holds[i] == 1) {
                EXPECT_EQ(reels[i], 10);
                // The window is exactly as before.
                for (int y = 0; y < 19; ++y)
                    for (int dx = 0; dx < 19; ++dx)
                        ASSERT_EQ(rig.display().pixel(x + dx, slot::kReelY + y),
                                  before.at(x + dx, slot::kReelY - 140 + y));
            } else {
                EXPECT_EQ(rig.reelShown(x), reels[i]);
            }
        }
    }
}

TEST(ReelSpin, GambleFlickerLeavesTheWindowBlack) {
    for (const int soundOn : {1, 0}) {
        SCOPED_TRACE(soundOn);
        MachineRig rig(soundOn);
        rig.showPlayScreen();
        rig.setReels(4, 4, 4);
        rig.game.state.reelX = slot::kMiddleReelX;
        slot::gambleFlicker(rig.game);
        EXPECT_EQ(rig.tonesOf(3000.0), soundOn == 1 ? 3 : 0);
        EXPECT_EQ(rig.counts().silentTones, soundOn == 1 ? 0 : 3);
        EXPECT_TRUE(rig.shows(SpriteName::tileBlack, slot::kMiddleReelX, slot::kReelY));
        EXPECT_GE(rig.game.state.spinDigit, 0);
        EXPECT_LE(rig.game.state.spinDigit, 9);
    }
}

// A frame draws two tiles of 19x19 pixels, 95 bytes of video memory each,
// and asks for its tick: 4.8 ms, less than the 5.15 ms the tick lasts, also
// in the gamble, whose random draw is spread over its three frames. So the
// ticks of a spin follow each other back to back, paced by the speaker.
TEST(ReelSpin, AFrameIsShorterThanItsTickSoTheTicksFollowBackToBack) {
    const auto ms = [](platform::Nanos t) { return static_cast<double>(t) / 1e6; };
    const auto samplesMs = [](platform::Samples n) { return static_cast<double>(n) * 1000.0 / platform::kSampleRate; };

    // With the sound off a frame waits for nothing: it takes what it costs.
    MachineRig silent(0);
    silent.showPlayScreen();
    silent.game.state.reelX = slot::kLeftReelX;
    const platform::Nanos before = silent.machine.now();
    slot::spinFrame(silent.game);
    EXPECT_NEAR(ms(silent.machine.now() - before), 4.8, 0.05);
    const platform::Nanos gambleBefore = silent.machine.now();
    slot::gambleFlicker(silent.game);
    const double gambleFrameMs = ms(silent.machine.now() - gambleBefore) / 3;

    // With the sound on, every tick after a spin's first starts where the one
    // before it ends.
    const auto backToBack = [](const std::vector<platform::SoundEntry>& ticks) {
        for (std::size_t i = 1; i < ticks.size(); ++i)
            if (ticks[i].start != ticks[i - 1].end) return false;
        return true;
    };
    MachineRig rig(1);
    rig.showPlayScreen();
    rig.game.state.reelX = slot::kLeftReelX;
    slot::startSpin(rig.game);
    const std::vector<platform::SoundEntry>& spin = rig.record.entries;
    ASSERT_EQ(spin.size(), 63U);
    const double tickMs = samplesMs(spin.back().end - spin.front().start) / static_cast<double>(spin.size());
    EXPECT_NEAR(tickMs, 5.15, 0.005);
    EXPECT_TRUE(backToBack(spin));

    EXPECT_LT(gambleFrameMs, tickMs);
    rig.record.entries.clear();
    rig.game.state.reelX = slot::kMiddleReelX;
    for (int i = 0; i < 5; ++i) slot::gambleFlicker(rig.game);
    ASSERT_EQ(rig.record.entries.size(), 15U);
    EXPECT_TRUE(backToBack(rig.record.entries));
}

}  // namespace
}  // namespace glacius
