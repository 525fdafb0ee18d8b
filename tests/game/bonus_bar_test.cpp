#include <gtest/gtest.h>

#include "bonus/bonus.h"
#include "bonus_rig.h"

namespace glacius {
namespace {

using testing::BonusRig;

// The screen's bar area, y 20 to 25, as columns of colour numbers.
std::vector<int> barArea(const BonusRig& rig, int x1, int x2) {
    std::vector<int> out;
    for (int x = x1; x <= x2; ++x)
        for (int y = 20; y <= 25; ++y) out.push_back(rig.display().pixel(x, y));
    return out;
}

// What a run of stamps one pixel apart, the last at x = end, leaves from
// x = from to x = to: the first column of each stamp, then the whole last one.
std::vector<int> stampColumns(const BonusRig& rig, int from, int to, int end) {
    const platform::Sprite& block = rig.sprite(SpriteName::bonusBarBlock);
    std::vector<int> out;
    for (int x = from; x <= to; ++x)
        for (int y = 0; y < 6; ++y) out.push_back(block.at(x < end ? 0 : x - end, y));
    return out;
}

struct BarCase {
    const char* name;
    int growth;  // 15 for 8 8 8, 10 for a pair of 8
    int times;
    int endBefore;  // bonusBarX before the last growth's check
    bool full;
};

TEST(BonusBar, GrowsByStampsAndCelebratesAtItsEnd) {
    const BarCase cases[] = {
        {"17 triples of 8", 15, 17, 257, false},
        {"18 triples of 8", 15, 18, 272, true},
        {"25 pairs of 8", 10, 25, 252, false},
        {"26 pairs of 8, exactly 262", 10, 26, 262, true},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        BonusRig rig;
        GameState& s = rig.game.state;
        s.coinRowEnd = 102;
        s.payoutTarget = 102;  // as the win evaluation sets it: one coin
        int celebrationTunes = 0;
        for (int i = 1; i <= c.times; ++i) {
            growBonusBar(rig.game, c.growth);
            if (i == c.times) {
                EXPECT_EQ(s.bonusBarX, c.endBefore);
                if (!c.full) {
                    EXPECT_EQ(barArea(rig, 3, c.endBefore + 19), stampColumns(rig, 3, c.endBefore + 19, c.endBefore));
                }
            }
            const auto playsBefore = rig.machine.speaker().counts().plays;
            barCheck(rig.game);
            celebrationTunes += static_cast<int>(rig.machine.speaker().counts().plays - playsBefore);
        }
        if (c.full) {
            EXPECT_EQ(s.bonusBarX, 2);
            EXPECT_EQ(s.score, 1000000.0F);
            EXPECT_EQ(s.payoutTarget, 312);           // the coin row fills, whatever the entry paid
            EXPECT_EQ(celebrationTunes, 1 + 2 * 40);  // the bar tune, then two notes per flash
            EXPECT_TRUE(rig.shows(SpriteName::statusPanelIdle, 132, 55));
            EXPECT_TRUE(rig.shows(SpriteName::bonusBarBackground, 260, 16));
            EXPECT_TRUE(rig.shows(SpriteName::bonusBarBlock, 2, 20));
            // Between the new first stamp and the restored end the old stamps stay.
            EXPECT_EQ(barArea(rig, 22, 259), stampColumns(rig, 22, 259, c.endBefore));
        } else {
            EXPECT_EQ(s.score, 0.0F);
            EXPECT_EQ(s.payoutTarget, 102);
            EXPECT_EQ(celebrationTunes, 0);
        }
    }
}

// After a story the machine screen comes back from its picture, and the
// redraw must rebuild the bar the game had grown, stamp for stamp.
TEST(BonusBar, RedrawOnAFreshPictureRebuildsTheGrownBar) {
    BonusRig rig;
    for (int i = 0; i < 9; ++i) growBonusBar(rig.game, i % 2 == 0 ? 15 : 10);
    ASSERT_EQ(rig.game.state.bonusBarX, 2 + 5 * 15 + 4 * 10);
    const std::vector<int> grown = barArea(rig, 0, 319);

    showPicture(rig.machine, "pingplay.pix");
    barRedraw(rig.game);
    EXPECT_EQ(barArea(rig, 0, 319), grown);
}

}  // namespace
}  // namespace glacius
