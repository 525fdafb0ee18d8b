// The six pictures of the game, each drawn by its own function onto a fresh
// canvas. The sprite sheet "pingmove.pix" is drawn first; the pictures that
// show some of its sprites in place (the play screen shows the coin, the
// lever, the idle status area, the sound icon...) copy them from it, so that
// what the game draws over a picture matches it pixel for pixel.
#pragma once

#include <filesystem>

#include "canvas.h"

namespace glacius::art {

struct ArtContext {
    std::filesystem::path folder;       // the art/ folder of pixel-art files
    const Canvas* moveSheet = nullptr;  // "pingmove.pix", once drawn

    // Copies the sprite `name` from the move sheet onto `canvas` at (x, y).
    void copySprite(Canvas& canvas, SpriteName name, int x, int y) const;
};

void drawMoveSheet(Canvas& canvas, const ArtContext& context);       // pingmove.pix
void drawWhaleSheet(Canvas& canvas, const ArtContext& context);      // pingwale.pix
void drawSurpriseSheet(Canvas& canvas, const ArtContext& context);   // pingsurp.pix
void drawCreditsPicture(Canvas& canvas, const ArtContext& context);  // pingfrom.pix
void drawTitlePicture(Canvas& canvas, const ArtContext& context);    // pingtitl.pix
void drawPlayPicture(Canvas& canvas, const ArtContext& context);     // pingplay.pix

// The parts of the move sheet, each in a file of its own.
void drawMachineParts(Canvas& canvas, const ArtContext& context);    // reels, coin, lever, panels, icons, digits
void drawAnimationParts(Canvas& canvas, const ArtContext& context);  // sevens, jackpot, fives, sixes, banners, dialogs
void drawIntroAndStoryParts(Canvas& canvas, const ArtContext& context);  // intro figure, story frames and banner

}  // namespace glacius::art
