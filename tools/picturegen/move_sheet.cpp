/*
 * Fills the move sheet by running three part painters on one canvas, and copies finished sprites
 * from it into other pictures.
 */
#include "pictures.h"

namespace glacius::art {

void drawMoveSheet(Canvas& canvas, const ArtContext& context) {
    drawMachineParts(canvas, context);
    drawAnimationParts(canvas, context);
    drawIntroAndStoryParts(canvas, context);
}

// Needs moveSheet set beforehand; black pixels are copied too, so the whole rectangle is replaced.
void ArtContext::copySprite(Canvas& canvas, SpriteName name, int x, int y) const {
    const SpriteRectangle& r = spriteRectangle(name);
    for (int sy = 0; sy < r.height(); ++sy)
        for (int sx = 0; sx < r.width(); ++sx) canvas.pixel(x + sx, y + sy, moveSheet->pixelAt(r.x1 + sx, r.y1 + sy));
}

}  // namespace glacius::art
