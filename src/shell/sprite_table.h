// The sprite bank's names and the rectangles they are cut from: one table,
// in the order the sprites are cut, that the game, the picture generator and
// the asset tests all read.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace glacius {

enum class SpriteName {
    tileCyan,
    tileWhite,
    tileBlack,
    reelDigit0,
    reelDigit1,
    reelDigit2,
    reelDigit3,
    reelDigit4,
    reelDigit5,
    reelDigit6,
    reelDigit7,
    reelDigit8,
    reelDigit9,
    sevensFrame1,
    sevensFrame2,
    sevensFrame3,
    sevensFrame4,
    sevensFrame5,
    sevensFrame6,
    sevensFrame7,
    holdCursor,
    jackpotFrame1,
    jackpotFrame2,
    jackpotFrame3,
    jackpotFrame4,
    jackpotFrame5,
    jackpotFrame6,
    jackpotFrame7,
    jackpotFrame8,
    jackpotFrame9,
    jackpotFrame10,
    jackpotFrame11,
    jackpotFrame12,
    jackpotFrame13,
    jackpotFrame14,
    panelA,
    panelB,
    sixesStripOn,
    sixesStripOff,
    barFullBannerA,
    barFullBannerB,
    coin,
    leverKnob,
    statusPanelStart,
    statusPanelLever,
    statusPanelSpin,
    statusPanelIdle,
    lowCoinsPanelA,
    lowCoinsPanelB,
    soundIconOff,
    soundIconOn,
    soundIconOffTitle,
    soundIconOnTitle,
    scoreDigit0,
    scoreDigit1,
    scoreDigit2,
    scoreDigit3,
    scoreDigit4,
    scoreDigit5,
    scoreDigit6,
    scoreDigit7,
    scoreDigit8,
    scoreDigit9,
    gameOverPanel,
    hiScorePanel,
    quitDialog,
    introFigure,
    introBlinkA,
    introBlinkB,
    introBlinkC,
    storyFrameA,
    storyFrameB,
    storyFrameC,
    storyBanner,
    whalePicture,
    whaleFrame1,
    whaleFrame2,
    whaleFrame3,
    whaleFrame4,
    whaleFrame5,
    whaleBanner,
    surprisePicture,
    surpriseBanner,
    introLogo,
    bonusBarBlock,
    bonusBarBackground,
};

inline constexpr std::size_t kSpriteCount = 86;

// Where a sprite comes from: the solid tiles drawn on the cleared screen, one
// of the four sheets loaded at start-up, or the play picture.
enum class SpriteSheet { Tiles, Move, Whale, Surprise, Credits, Play };

struct SpriteRectangle {
    SpriteName name;
    std::string_view text;  // the sprite's name as the game writes it
    SpriteSheet sheet;
    int x1, y1, x2, y2;  // both corners included

    constexpr int width() const { return x2 - x1 + 1; }
    constexpr int height() const { return y2 - y1 + 1; }
};

extern const std::array<SpriteRectangle, kSpriteCount> kSpriteTable;

const SpriteRectangle& spriteRectangle(SpriteName name);

// The picture file each sheet is loaded from ("" for the tiles).
std::string_view sheetFile(SpriteSheet sheet);

}  // namespace glacius
