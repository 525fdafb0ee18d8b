// The bonuses inside real games on the headless host: the start-up, the title
// reset and the machine screen's entry as the game runs them, then turns whose
// reels are forced, scored by the machine's own win evaluation.
#include <gtest/gtest.h>

#include <fstream>

#include "bonus_rig.h"
#include "machine/machine.h"

namespace glacius {
namespace {

struct Reels {
    int left, middle, right;
};

class BonusGame {
public:
    explicit BonusGame(int soundOn = 1) {
        rig_.installPictures();
        std::ofstream(rig_.directory.path() / "glacius.hgh", std::ios::binary) << "0,\"GLACIUS\"\r\n";
        startUp(game);
        game.state.soundOn = soundOn;
        newGame();
    }

    // From the title reset to the machine screen, as Enter on the title goes.
    void newGame() {
        titleReset(game);
        game.state.screenId = 0;
        game.state.digitRowY = 1;
        EXPECT_EQ(machineEntry(game), Place::StartPhase);
    }

    // A turn that ends on `reels`; returns where the evaluation goes next.
    Place turn(Reels r) {
        game.state.reel1 = r.left;
        game.state.reel2 = r.middle;
        game.state.reel3 = r.right;
        // Forget which story table was filled, to see which one the turn fills.
        game.tables.whaleStoryLines = Table{};
        game.tables.surpriseStoryLines = Table{};
        return winEvaluation(game);
    }

    void blank(SpriteName name, int x, int y) {
        const platform::Sprite& sprite = game.sprites.sprite(name);
        rig_.machine.screen().fillBox(x, y, x + sprite.width - 1, y + sprite.height - 1, 0);
    }

    const platform::Display& display() const { return rig_.machine.screen().display(); }
    bool shows(SpriteName name, int x, int y) const {
        return testing::showsSprite(display(), game.sprites.sprite(name), x, y);
    }
    std::string scoreShown() const { return testing::scoreRowDigits(display(), game.sprites); }
    bool fullCoinRow() const {
        for (int x = 72; x <= 312; x += 10)
            if (!shows(SpriteName::coin, x, 33)) return false;
        return game.state.coinRowEnd == 322;
    }
    bool wipedArea() const {
        for (int y = 50; y <= 66; ++y)
            for (int x = 111; x <= 206; ++x)
                if (display().pixel(x, y) != 1) return false;
        return true;
    }

private:
    testing::HeadlessRig rig_;

public:
    Game game{rig_.machine};
};

TEST(BonusGame, TheStoryCombinationOverOneGameAndTheNext) {
    BonusGame g;
    GameState& s = g.game.state;
    struct Expected {
        const char* shown;  // which story's lines were read: "whale", "surprise" or "" for the wipe
        float points;
    };
    const Expected game1[] = {{"whale", 5000500.0F}, {"surprise", 5000500.0F}, {"", 500.0F}, {"", 500.0F}};
    for (const Expected& e : game1) {
        SCOPED_TRACE(s.storyCount + 1);
        s.coinRowEnd = 132;  // some coins spent since
        const float before = s.score;
        EXPECT_EQ(g.turn({0, 0, 2}), Place::StartPhase);
        const std::string shown = g.game.tables.whaleStoryLines.size() > 0      ? "whale"
                                  : g.game.tables.surpriseStoryLines.size() > 0 ? "surprise"
                                                                                : "";
        EXPECT_EQ(shown, e.shown);
        EXPECT_EQ(s.score, before + e.points);
        EXPECT_EQ(g.scoreShown(), std::to_string(static_cast<long>(s.score)));
        if (shown.empty()) {
            EXPECT_TRUE(g.wipedArea());
            EXPECT_EQ(s.coinRowEnd, 132);  // the wipe pays no coins
        } else {
            EXPECT_TRUE(g.fullCoinRow());
            EXPECT_TRUE(g.shows(SpriteName::soundIconOn, 294, 177));
            EXPECT_EQ(s.screenId, 0);
        }
    }
    EXPECT_EQ((std::array{s.reel1, s.reel2, s.reel3}), (std::array{0, 0, 2}));

    g.newGame();
    g.turn({0, 0, 2});
    EXPECT_GT(g.game.tables.whaleStoryLines.size(), 0);
    EXPECT_EQ(s.score, 5000500.0F);
}

TEST(BonusGame, EachHighTripleShowsItsBonusAndFillsTheRow) {
    struct Case {
        const char* name;
        Reels reels;
        int soundOn;
        int bonusBarX;  // before the turn
        float points;
        SpriteName shown;  // left on the machine screen at (x, y)
        int x, y;
        int bonusBarXAfter;
    } cases[] = {
        {"9 9 9", {9, 9, 9}, 1, 2, 250000.0F, SpriteName::jackpotFrame1, 219, 77, 2},
        {"7 7 7", {7, 7, 7}, 1, 2, 80000.0F, SpriteName::sevensFrame7, 50, 67, 2},
        {"6 6 6, sound off", {6, 6, 6}, 0, 2, 70000.0F, SpriteName::sixesStripOff, 49, 146, 2},
        {"5 5 5", {5, 5, 5}, 1, 2, 70000.0F, SpriteName::panelB, 206, 157, 2},
        {"8 8 8 below the bar's end", {8, 8, 8}, 1, 2, 0.0F, SpriteName::bonusBarBlock, 17, 20, 17},
        {"8 8 8 that fills the bar", {8, 8, 8}, 1, 257, 1000000.0F, SpriteName::statusPanelIdle, 132, 55, 2},
        {"a pair of 8 that fills the bar", {3, 8, 8}, 0, 252, 1000000.0F, SpriteName::bonusBarBlock, 2, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BonusGame g(c.soundOn);
        GameState& s = g.game.state;
        s.bonusBarX = c.bonusBarX;
        s.coinRowEnd = 102;  // three coins left
        s.score = 217.0F;
        // The machine's picture shows most of these at rest: blank the place
        // first, so only the bonus can have drawn it.
        g.blank(c.shown, c.x, c.y);
        EXPECT_EQ(g.turn(c.reels), Place::StartPhase);
        EXPECT_EQ(s.score, 217.0F + c.points);
        EXPECT_EQ(g.scoreShown(), std::to_string(static_cast<long>(s.score)));
        EXPECT_TRUE(g.shows(c.shown, c.x, c.y));
        EXPECT_EQ(s.bonusBarX, c.bonusBarXAfter);
        EXPECT_TRUE(g.fullCoinRow());  // every one of them fills the row
    }
}

}  // namespace
}  // namespace glacius
