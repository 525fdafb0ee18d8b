// The win evaluation over the payout table: reel triples to points, coins
// and the routines they start, run on the real play screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "machine_rig.h"

namespace glacius {
namespace {

using slot_testing::MachineRig;

// What an evaluation started, told apart by what each routine leaves behind.
enum class Call { None, Jingle, Jackpot, Sevens, Sixes, Fives, Story, BarFull };

struct PayoutCase {
    const char* name;
    int reel1, reel2, reel3;
    int coinRowEnd;  // before
    int bonusBarX;   // before
    float points;    // added by the evaluation and what it starts
    int coinRowEndAfter;
    int bonusBarXAfter;
    Call call;
    Place next;
};

std::ostream& operator<<(std::ostream& out, const PayoutCase& c) { return out << c.name; }

class WinEvaluation : public ::testing::TestWithParam<PayoutCase> {};

// With 13 coins (coinRowEnd 202) one coin is 212, two 222, three 232.
const PayoutCase kPayoutCases[] = {
    // The 20 entries, in order.
    {"nines", 9, 9, 9, 202, 2, 250000, 322, 2, Call::Jackpot, Place::StartPhase},
    {"pairOfNinesLeft", 9, 9, 0, 202, 2, 100000, 212, 2, Call::None, Place::StartPhase},
    {"eights", 8, 8, 8, 202, 2, 0, 322, 17, Call::None, Place::StartPhase},
    {"pairOfEights", 8, 8, 1, 202, 2, 0, 212, 12, Call::None, Place::StartPhase},
    {"sevens", 7, 7, 7, 202, 2, 80000, 322, 2, Call::Sevens, Place::StartPhase},
    {"pairOfSevens", 7, 7, 3, 202, 2, 55000, 202, 2, Call::None, Place::StartPhase},
    {"sixes", 6, 6, 6, 202, 2, 70000, 322, 2, Call::Sixes, Place::StartPhase},
    {"pairOfSixes", 2, 6, 6, 202, 2, 30000, 202, 2, Call::None, Place::StartPhase},
    {"fives", 5, 5, 5, 202, 2, 70000, 322, 2, Call::Fives, Place::StartPhase},
    {"pairOfFives", 5, 5, 0, 202, 2, 30000, 202, 2, Call::None, Place::StartPhase},
    {"fours", 4, 4, 4, 202, 2, 20000, 232, 2, Call::Jingle, Place::StartPhase},
    {"pairOfFours", 4, 4, 9, 202, 2, 10000, 202, 2, Call::None, Place::StartPhase},
    {"threes", 3, 3, 3, 202, 2, 15000, 222, 2, Call::Jingle, Place::StartPhase},
    {"pairOfThrees", 1, 3, 3, 202, 2, 10000, 202, 2, Call::None, Place::StartPhase},
    {"twos", 2, 2, 2, 202, 2, 5000, 222, 2, Call::Jingle, Place::StartPhase},
    {"pairOfTwos", 2, 2, 7, 202, 2, 2500, 202, 2, Call::None, Place::StartPhase},
    {"ones", 1, 1, 1, 202, 2, 5000, 212, 2, Call::Jingle, Place::StartPhase},
    {"pairOfOnes", 0, 1, 1, 202, 2, 2500, 202, 2, Call::None, Place::StartPhase},
    {"zeros", 0, 0, 0, 202, 2, 1000, 212, 2, Call::Jingle, Place::StartPhase},
    {"pairOfZeros", 0, 0, 5, 202, 2, 500, 202, 2, Call::None, Place::StartPhase},
    // Near misses: the middle reel decides a pair.
    {"outerNinesWinNothing", 9, 0, 9, 202, 2, 0, 202, 2, Call::None, Place::StartPhase},
    {"pairOfNinesRight", 0, 9, 9, 202, 2, 100000, 212, 2, Call::None, Place::StartPhase},
    {"twoZeroZeroIsNoStory", 2, 0, 0, 202, 2, 500, 202, 2, Call::None, Place::StartPhase},
    {"nothing", 1, 2, 3, 202, 2, 0, 202, 2, Call::None, Place::StartPhase},
    // The story comes first, then its reels pay as a pair of 0; it leaves a
    // full row and no payout.
    {"story", 0, 0, 2, 202, 2, 5000500, 322, 2, Call::Story, Place::StartPhase},
    // The payout never goes past the last slot.
    {"foursWithTwoFreeSlots", 4, 4, 4, 302, 2, 20000, 322, 2, Call::Jingle, Place::StartPhase},
    {"foursOnAFullRow", 4, 4, 4, 322, 2, 20000, 322, 2, Call::Jingle, Place::StartPhase},
    // The last coin: a loss ends the game, a win goes on.
    {"lossOnTheLastCoin", 1, 2, 3, 72, 2, 0, 72, 2, Call::None, Place::GameOver},
    {"onesOnTheLastCoin", 1, 1, 1, 72, 2, 5000, 82, 2, Call::Jingle, Place::StartPhase},
    // A pair of 8 that fills the bar fills the coin row too.
    {"pairOfEightsFillsTheBar", 8, 8, 1, 202, 252, 1000000, 322, 2, Call::BarFull, Place::StartPhase},
};

TEST_P(WinEvaluation, PaysTheFirstEntryThatHolds) {
    const PayoutCase& c = GetParam();
    MachineRig rig;
    rig.setCoinRow(c.coinRowEnd);
    GameState& s = rig.game.state;
    s.reel1 = c.reel1;
    s.reel2 = c.reel2;
    s.reel3 = c.reel3;
    s.bonusBarX = c.bonusBarX;
    s.score = 1048.0F;
    // The play picture shows the animations' last frames; cover them, so
    // that a frame seen afterwards was drawn by the evaluation.
    platform::Screen& screen = rig.machine.screen();
    screen.fillBox(219, 77, 219 + 23, 77 + 38, 2);
    screen.fillBox(50, 67, 50 + 19, 67 + 19, 2);
    screen.fillBox(49, 146, 49 + 85, 146 + 8, 2);
    screen.fillBox(206, 157, 206 + 28, 157 + 15, 2);
    const auto playsBefore = rig.counts().plays;

    EXPECT_EQ(winEvaluation(rig.game), c.next);

    EXPECT_EQ(s.score, 1048.0F + c.points);
    EXPECT_EQ(s.coinRowEnd, c.coinRowEndAfter);
    EXPECT_EQ(rig.coinRowShown(), c.coinRowEndAfter);
    EXPECT_EQ(s.payoutDue, 0);
    EXPECT_EQ(s.bonusBarX, c.bonusBarXAfter);
    // The score is drawn after every evaluation, won or lost.
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(s.score));
    EXPECT_EQ(rig.digitsShown(73, 1), text);

    using enum SpriteName;
    if (c.call != Call::Story) {  // a story reloads the picture
        EXPECT_EQ(rig.shows(jackpotFrame1, 219, 77), c.call == Call::Jackpot);
        EXPECT_EQ(rig.shows(sevensFrame7, 50, 67), c.call == Call::Sevens);
        EXPECT_EQ(rig.shows(sixesStripOff, 49, 146), c.call == Call::Sixes);
        EXPECT_EQ(rig.shows(panelB, 206, 157), c.call == Call::Fives);
    }
    EXPECT_EQ(s.storyCount, c.call == Call::Story ? 1 : 0);
    // The only tune of these results is the win jingle.
    if (c.call == Call::None || c.call == Call::Jingle) {
        EXPECT_EQ(rig.counts().plays - playsBefore, c.call == Call::Jingle ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Machine, WinEvaluation, ::testing::ValuesIn(kPayoutCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace glacius
