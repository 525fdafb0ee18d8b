// The bonus bar along the top of the machine screen: a row of stamps of one
// small sprite, one pixel apart, grown by every 8 8 8 and every pair of 8.
// When its end reaches x 262 the bar-full celebration pays 1000000 points,
// fills the coin row and starts the bar again.
#include <string_view>

#include "bonus/bonus.h"

namespace glacius {

namespace {

constexpr int kBarY = 20;
constexpr int kBarStart = 2;  // x of the first stamp, where the machine screen's picture has it
constexpr int kBarFull = 262;
constexpr std::string_view kBarFullTune = "t35l8o2eg#16b16o3c#11o2g#32o3c#el16f#o2bo3el48o2eg#bo3e8";

constexpr int kBannerX = 132, kBannerY = 55;
constexpr int kBannerFlashes = 40;
constexpr std::string_view kFlashHigh = "t255l64o5c";
constexpr std::string_view kFlashLow = "t255l64o5f";
constexpr int kFullRowTarget = 312;  // the last coin slot
constexpr float kBarFullPoints = 1000000.0F;
constexpr int kBackgroundX = 260, kBackgroundY = 16;

void barFullCelebration(Game& game) {
    GameState& s = game.state;
    // With the sound off the forty flashes follow each other without a pause.
    for (int flash = 1; flash <= kBannerFlashes; ++flash) {
        game.sprites.draw(SpriteName::barFullBannerA, kBannerX, kBannerY);
        s.payoutTarget = kFullRowTarget;
        if (s.soundOn == 1) game.machine.speaker().play(kFlashHigh);
        game.sprites.draw(SpriteName::barFullBannerB, kBannerX, kBannerY);
        if (s.soundOn == 1) game.machine.speaker().play(kFlashLow);
    }
    game.sprites.draw(SpriteName::statusPanelIdle, kBannerX, kBannerY);
    s.score += kBarFullPoints;  // the win evaluation's score display shows it
    // Only the bar's right end is restored. The stamps between x 22 and 259
    // stay on the screen, covered only by the new bar as it grows, until the
    // machine screen is next loaded from its picture: kept on purpose.
    game.sprites.draw(SpriteName::bonusBarBackground, kBackgroundX, kBackgroundY);
    s.bonusBarX = kBarStart;
    game.sprites.draw(SpriteName::bonusBarBlock, kBarStart, kBarY);
}

}  // namespace

void growBonusBar(Game& game, int n) {
    // Each stamp covers the one before except for its leftmost column, so the
    // bar's end moves right by one pixel per stamp, with no pause.
    for (int i = 1; i <= n; ++i) game.sprites.draw(SpriteName::bonusBarBlock, game.state.bonusBarX + i, kBarY);
    game.state.bonusBarX += n;
}

void barCheck(Game& game) {
    if (game.state.bonusBarX >= kBarFull && game.state.soundOn == 1) game.machine.speaker().play(kBarFullTune);
    if (game.state.bonusBarX >= kBarFull) barFullCelebration(game);
}

void barRedraw(Game& game) {
    for (int x = kBarStart; x <= game.state.bonusBarX; ++x) game.sprites.draw(SpriteName::bonusBarBlock, x, kBarY);
}

}  // namespace glacius
