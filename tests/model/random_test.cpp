/*
 * Fixes what the random numbers must be: the seed taken from a time of day, the exact draws from
 * one seed, and their range and spread. The seeds are constants, so a run meets the same draws
 * each time.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/random.h"

namespace glacius::platform {
namespace {

TEST(Random, TheSeedIsTheMinutesAndSecondsOfTheTimeOfDay) {
    // Minutes times 100 plus seconds: 12:34:56 gives 34 * 100 + 56 = 3456, and the hours drop out.
    const std::pair<TimeOfDay, std::uint64_t> cases[] = {
        {{12, 34, 56}, 3456}, {{7, 0, 9}, 9}, {{0, 59, 59}, 5959}, {{23, 0, 0}, 0}, {{1, 10, 0}, 1000},
    };
    for (const auto& [time, seed] : cases) EXPECT_EQ(Random::clockSeed(time), seed) << time.hours;
}

TEST(Random, TheSameSeedGivesTheSameDrawsOnEveryBuild) {
    // Fixed values: a change here changes every recorded game.
    Random random(3456);
    EXPECT_DOUBLE_EQ(random.next(), 0x1.11ad5d6696025p-1);
    EXPECT_DOUBLE_EQ(random.next(), 0x1.3b36d4b269188p-4);
    Random again(3456);
    Random other(3457);
    int same = 0;
    for (int i = 0; i < 1000; ++i) {
        const double a = again.next();
        same += a == other.next();
        if (i == 0) {
            EXPECT_DOUBLE_EQ(a, 0x1.11ad5d6696025p-1);
        }
    }
    EXPECT_EQ(same, 0);
}

TEST(Random, DrawsAreUniformInTheUnitInterval) {
    Random random(9);
    std::array<int, 10> digits{};
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // The checks above come first because r = 1.0 would index digits[10], past the end.
        ++digits[static_cast<std::size_t>(r * 10)];
    }
    for (const int n : digits) {
        // Each tenth expects 10000 draws with a standard deviation near 95, so the bounds are
        // about five deviations away.
        EXPECT_GT(n, 9500);
        EXPECT_LT(n, 10500);
    }
}

}  // namespace
}  // namespace glacius::platform
