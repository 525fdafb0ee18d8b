#include "shell/sprite_table.h"

namespace glacius {

// clang-format off
const std::array<SpriteRectangle, kSpriteCount> kSpriteTable{{
    {SpriteName::tileCyan, "tileCyan", SpriteSheet::Tiles, 4, 2, 22, 20},
    {SpriteName::tileWhite, "tileWhite", SpriteSheet::Tiles, 4, 2, 22, 20},
    {SpriteName::tileBlack, "tileBlack", SpriteSheet::Tiles, 4, 2, 22, 20},
    {SpriteName::reelDigit0, "reelDigit0", SpriteSheet::Move, 4, 3, 22, 21},
    {SpriteName::reelDigit1, "reelDigit1", SpriteSheet::Move, 24, 3, 42, 21},
    {SpriteName::reelDigit2, "reelDigit2", SpriteSheet::Move, 44, 3, 62, 21},
    {SpriteName::reelDigit3, "reelDigit3", SpriteSheet::Move, 64, 3, 82, 21},
    {SpriteName::reelDigit4, "reelDigit4", SpriteSheet::Move, 84, 3, 102, 21},
    {SpriteName::reelDigit5, "reelDigit5", SpriteSheet::Move, 104, 3, 122, 21},
    {SpriteName::reelDigit6, "reelDigit6", SpriteSheet::Move, 124, 3, 142, 21},
    {SpriteName::reelDigit7, "reelDigit7", SpriteSheet::Move, 144, 3, 162, 21},
    {SpriteName::reelDigit8, "reelDigit8", SpriteSheet::Move, 164, 3, 182, 21},
    {SpriteName::reelDigit9, "reelDigit9", SpriteSheet::Move, 184, 3, 202, 21},
    {SpriteName::sevensFrame1, "sevensFrame1", SpriteSheet::Move, 32, 22, 51, 41},
    {SpriteName::sevensFrame2, "sevensFrame2", SpriteSheet::Move, 53, 22, 72, 41},
    {SpriteName::sevensFrame3, "sevensFrame3", SpriteSheet::Move, 74, 22, 93, 41},
    {SpriteName::sevensFrame4, "sevensFrame4", SpriteSheet::Move, 95, 22, 114, 41},
    {SpriteName::sevensFrame5, "sevensFrame5", SpriteSheet::Move, 116, 22, 135, 41},
    {SpriteName::sevensFrame6, "sevensFrame6", SpriteSheet::Move, 137, 22, 156, 41},
    {SpriteName::sevensFrame7, "sevensFrame7", SpriteSheet::Move, 158, 22, 177, 41},
    {SpriteName::holdCursor, "holdCursor", SpriteSheet::Move, 4, 22, 30, 48},
    {SpriteName::jackpotFrame1, "jackpotFrame1", SpriteSheet::Move, 5, 50, 28, 88},
    {SpriteName::jackpotFrame2, "jackpotFrame2", SpriteSheet::Move, 30, 50, 53, 88},
    {SpriteName::jackpotFrame3, "jackpotFrame3", SpriteSheet::Move, 55, 50, 78, 88},
    {SpriteName::jackpotFrame4, "jackpotFrame4", SpriteSheet::Move, 80, 50, 103, 88},
    {SpriteName::jackpotFrame5, "jackpotFrame5", SpriteSheet::Move, 105, 50, 128, 88},
    {SpriteName::jackpotFrame6, "jackpotFrame6", SpriteSheet::Move, 130, 50, 153, 88},
    {SpriteName::jackpotFrame7, "jackpotFrame7", SpriteSheet::Move, 155, 50, 178, 88},
    {SpriteName::jackpotFrame8, "jackpotFrame8", SpriteSheet::Move, 180, 50, 203, 88},
    {SpriteName::jackpotFrame9, "jackpotFrame9", SpriteSheet::Move, 205, 50, 228, 88},
    {SpriteName::jackpotFrame10, "jackpotFrame10", SpriteSheet::Move, 230, 50, 253, 88},
    {SpriteName::jackpotFrame11, "jackpotFrame11", SpriteSheet::Move, 255, 50, 278, 88},
    {SpriteName::jackpotFrame12, "jackpotFrame12", SpriteSheet::Move, 5, 89, 28, 127},
    {SpriteName::jackpotFrame13, "jackpotFrame13", SpriteSheet::Move, 30, 89, 53, 127},
    {SpriteName::jackpotFrame14, "jackpotFrame14", SpriteSheet::Move, 55, 89, 78, 127},
    {SpriteName::panelA, "panelA", SpriteSheet::Move, 204, 26, 232, 41},
    {SpriteName::panelB, "panelB", SpriteSheet::Move, 204, 9, 232, 24},
    {SpriteName::sixesStripOn, "sixesStripOn", SpriteSheet::Move, 80, 90, 165, 98},
    {SpriteName::sixesStripOff, "sixesStripOff", SpriteSheet::Move, 80, 100, 165, 108},
    {SpriteName::barFullBannerA, "barFullBannerA", SpriteSheet::Move, 80, 110, 138, 118},
    {SpriteName::barFullBannerB, "barFullBannerB", SpriteSheet::Move, 80, 120, 138, 128},
    {SpriteName::coin, "coin", SpriteSheet::Move, 179, 22, 185, 28},
    {SpriteName::leverKnob, "leverKnob", SpriteSheet::Move, 193, 22, 202, 44},
    {SpriteName::statusPanelStart, "statusPanelStart", SpriteSheet::Move, 174, 146, 220, 163},
    {SpriteName::statusPanelLever, "statusPanelLever", SpriteSheet::Move, 234, 31, 280, 48},
    {SpriteName::statusPanelSpin, "statusPanelSpin", SpriteSheet::Move, 234, 12, 280, 29},
    {SpriteName::statusPanelIdle, "statusPanelIdle", SpriteSheet::Move, 167, 90, 225, 107},
    {SpriteName::lowCoinsPanelA, "lowCoinsPanelA", SpriteSheet::Move, 141, 111, 216, 127},
    {SpriteName::lowCoinsPanelB, "lowCoinsPanelB", SpriteSheet::Move, 174, 129, 249, 145},
    {SpriteName::soundIconOff, "soundIconOff", SpriteSheet::Move, 198, 164, 223, 184},
    {SpriteName::soundIconOn, "soundIconOn", SpriteSheet::Move, 224, 146, 249, 166},
    {SpriteName::soundIconOffTitle, "soundIconOffTitle", SpriteSheet::Move, 33, 44, 49, 47},
    {SpriteName::soundIconOnTitle, "soundIconOnTitle", SpriteSheet::Move, 52, 44, 68, 47},
    {SpriteName::scoreDigit0, "scoreDigit0", SpriteSheet::Move, 280, 186, 287, 193},
    {SpriteName::scoreDigit1, "scoreDigit1", SpriteSheet::Move, 199, 186, 206, 193},
    {SpriteName::scoreDigit2, "scoreDigit2", SpriteSheet::Move, 208, 186, 215, 193},
    {SpriteName::scoreDigit3, "scoreDigit3", SpriteSheet::Move, 217, 186, 224, 193},
    {SpriteName::scoreDigit4, "scoreDigit4", SpriteSheet::Move, 226, 186, 233, 193},
    {SpriteName::scoreDigit5, "scoreDigit5", SpriteSheet::Move, 235, 186, 242, 193},
    {SpriteName::scoreDigit6, "scoreDigit6", SpriteSheet::Move, 244, 186, 251, 193},
    {SpriteName::scoreDigit7, "scoreDigit7", SpriteSheet::Move, 253, 186, 260, 193},
    {SpriteName::scoreDigit8, "scoreDigit8", SpriteSheet::Move, 262, 186, 269, 193},
    {SpriteName::scoreDigit9, "scoreDigit9", SpriteSheet::Move, 271, 186, 278, 193},
    {SpriteName::gameOverPanel, "gameOverPanel", SpriteSheet::Move, 4, 130, 172, 163},
    {SpriteName::hiScorePanel, "hiScorePanel", SpriteSheet::Move, 4, 164, 197, 199},
    {SpriteName::quitDialog, "quitDialog", SpriteSheet::Move, 227, 90, 281, 116},
    {SpriteName::introFigure, "introFigure", SpriteSheet::Move, 297, 127, 315, 165},
    {SpriteName::introBlinkA, "introBlinkA", SpriteSheet::Move, 300, 120, 304, 124},
    {SpriteName::introBlinkB, "introBlinkB", SpriteSheet::Move, 307, 120, 311, 124},
    {SpriteName::introBlinkC, "introBlinkC", SpriteSheet::Move, 300, 127, 304, 131},
    {SpriteName::storyFrameA, "storyFrameA", SpriteSheet::Move, 251, 117, 265, 130},
    {SpriteName::storyFrameB, "storyFrameB", SpriteSheet::Move, 270, 117, 284, 130},
    {SpriteName::storyFrameC, "storyFrameC", SpriteSheet::Move, 251, 131, 265, 144},
    {SpriteName::storyBanner, "storyBanner", SpriteSheet::Move, 225, 168, 317, 184},
    {SpriteName::whalePicture, "whalePicture", SpriteSheet::Whale, 0, 32, 319, 197},
    {SpriteName::whaleFrame1, "whaleFrame1", SpriteSheet::Whale, 2, 4, 23, 29},
    {SpriteName::whaleFrame2, "whaleFrame2", SpriteSheet::Whale, 25, 4, 46, 29},
    {SpriteName::whaleFrame3, "whaleFrame3", SpriteSheet::Whale, 48, 4, 69, 29},
    {SpriteName::whaleFrame4, "whaleFrame4", SpriteSheet::Whale, 261, 4, 282, 29},
    {SpriteName::whaleFrame5, "whaleFrame5", SpriteSheet::Whale, 284, 4, 305, 29},
    {SpriteName::whaleBanner, "whaleBanner", SpriteSheet::Whale, 82, 4, 259, 31},
    {SpriteName::surprisePicture, "surprisePicture", SpriteSheet::Surprise, 0, 40, 319, 187},
    {SpriteName::surpriseBanner, "surpriseBanner", SpriteSheet::Surprise, 84, 11, 248, 37},
    {SpriteName::introLogo, "introLogo", SpriteSheet::Credits, 115, 143, 209, 198},
    {SpriteName::bonusBarBlock, "bonusBarBlock", SpriteSheet::Play, 2, 20, 21, 25},
    {SpriteName::bonusBarBackground, "bonusBarBackground", SpriteSheet::Play, 260, 16, 290, 26},
}};
// clang-format on

const SpriteRectangle& spriteRectangle(SpriteName name) { return kSpriteTable[static_cast<std::size_t>(name)]; }

std::string_view sheetFile(SpriteSheet sheet) {
    switch (sheet) {
        case SpriteSheet::Tiles: return "";
        case SpriteSheet::Move: return "pingmove.pix";
        case SpriteSheet::Whale: return "pingwale.pix";
        case SpriteSheet::Surprise: return "pingsurp.pix";
        case SpriteSheet::Credits: return "pingfrom.pix";
        case SpriteSheet::Play: return "pingplay.pix";
    }
    return "";
}

}  // namespace glacius
