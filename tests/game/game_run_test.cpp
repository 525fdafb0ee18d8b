/*
 * Runs the game from start-up under a fixed plan of clock time and keys, to show that a run is
 * repeatable and that its random numbers depend on the clock.
 */
#include <gtest/gtest.h>

#include "hiscore/high_score_file.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius {
namespace {

TEST(GameRun, TheClockSeedsTheRandomNumbers) {
    host::RunPlan options;
    // The seed expected below, 3456, is the minutes 34 and the seconds 56 written side by side;
    // the hour plays no part.
    options.startTime = {12, 34, 56};
    testing::HeadlessRig rig(std::move(options));
    rig.installPictures();
    rig.files.writeText(kHighScoreFile, "0,\"GLACIUS\"\r\n");
    Game& game = rig.game;
    EXPECT_EQ(startUp(game), Place::TitleReset);
    platform::Random expected(3456);
    EXPECT_EQ(rig.machine.random().next(), expected.next());
}

TEST(GameRun, TheSameInputGivesTheSameRun) {
    const auto once = [] {
        host::RunPlan options;
        options.startTime = {7, 0, 9};
        options.keys = formats::parseScript("1 Space\n6 Enter\n9 Space\n12 Esc\n", "t").keys;
        // The run has no end of its own here: at 15 seconds, after the last key at 12, RunEnded is
        // thrown and caught below.
        options.until = platform::seconds(15);
        testing::HeadlessRig rig(std::move(options));
        rig.installPictures();
        Game& game = rig.game;
        try {
            run(game);
        } catch (const host::RunEnded&) {
        }
        const auto memory = rig.machine.screen().display().videoMemory();
        return std::make_pair(std::vector<std::uint8_t>(memory.begin(), memory.end()), rig.machine.now());
    };
    // Both the final video memory and the elapsed machine time must agree.
    EXPECT_EQ(once(), once());
}

}  // namespace
}  // namespace glacius
