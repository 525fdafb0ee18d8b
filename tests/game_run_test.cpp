#include <gtest/gtest.h>

#include "shell/game.h"
#include "test_support.h"

namespace glacius {
namespace {

using platform::headless::HeadlessOptions;
using platform::headless::parseKeyScript;

TEST(GameRun, StartsOnTheGivenClockAndEndsCleanlyOnEsc) {
    HeadlessOptions options;
    options.startTime = {12, 34, 56};
    options.keys = parseKeyScript("2 Esc\n", "t");
    testing::HeadlessRig rig(std::move(options));
    Game game(rig.machine);
    EXPECT_EQ(run(game), kExitNormal);
    EXPECT_GE(rig.machine.now(), platform::seconds(2));
    EXPECT_LT(rig.machine.now(), platform::seconds(2) + platform::milliseconds(1));

    // The random numbers were seeded with 3456.
    platform::Random expected(3456);
    EXPECT_EQ(rig.machine.random().next(), expected.next());
    EXPECT_EQ(rig.machine.screen().display().mode(), platform::DisplayMode::Graphics);
}

}  // namespace
}  // namespace glacius
