// The reel spins: what they ask of the speaker and what the windows show.
#include <gtest/gtest.h>

#include "machine_rig.h"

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

}  // namespace
}  // namespace glacius
