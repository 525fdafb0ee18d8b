// The intro penguin with its blink, and the three frames of the surprise
// story's find, on the move sheet.
#include "pictures.h"
#include "story_drawing.h"

namespace glacius::art {

namespace {

// Where the eye images lie inside the figure, and where the blink patch is.
constexpr int kEyeX = 5, kEyeY = 2;
constexpr int kBlinkX = 3, kBlinkY = 0, kBlinkSize = 5;

// The 5x5 blink patch of the figure with `eye` laid over its eye.
PixelArt blinkFrame(const PixelArt& figure, const PixelArt& eye) {
    PixelArt patch;
    patch.width = kBlinkSize;
    patch.height = kBlinkSize;
    for (int y = 0; y < kBlinkSize; ++y)
        for (int x = 0; x < kBlinkSize; ++x) {
            const int ex = kBlinkX + x - kEyeX, ey = kBlinkY + y - kEyeY;
            const bool onEye =
                ex >= 0 && ey >= 0 && ex < eye.width && ey < eye.height && eye.at(ex, ey) != PixelArt::kTransparent;
            patch.pixels.push_back(onEye ? eye.at(ex, ey) : figure.at(kBlinkX + x, kBlinkY + y));
        }
    return patch;
}

void drawIntroPenguin(Canvas& canvas, const ArtContext& context) {
    const std::filesystem::path file = context.folder / "intro_penguin.txt";
    const story::ArtImages images = loadArtFile(file);
    const PixelArt& figure = story::need(images, "introFigure", file.string());
    const PixelArt& open = story::need(images, "eye open", file.string());
    // introBlinkC is cut from the figure itself; the blink only works if the
    // figure really has its open eye where the closed ones are laid.
    for (int y = 0; y < open.height; ++y)
        for (int x = 0; x < open.width; ++x)
            if (figure.at(kEyeX + x, kEyeY + y) != open.at(x, y))
                throw std::runtime_error(file.string() + ": the figure's eye is not the open eye");
    canvas.placeSprite(SpriteName::introFigure, figure);
    canvas.placeSprite(SpriteName::introBlinkA, blinkFrame(figure, story::need(images, "eye half", file.string())));
    canvas.placeSprite(SpriteName::introBlinkB, blinkFrame(figure, story::need(images, "eye closed", file.string())));
}

// One frame of the find: the surprise picture's own pixels at the spot where
// the frames are drawn, with `overlay` laid `drop` rows lower over the part
// above the cave's snow lip.
PixelArt findFrame(const Canvas& scene, const PixelArt& overlay, int drop) {
    const SpriteRectangle& r = spriteRectangle(SpriteName::storyFrameA);
    PixelArt frame;
    frame.width = r.width();
    frame.height = r.height();
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            int colour = scene.pixelAt(story::kFindX + x, story::kFindY + y);
            const int oy = y - drop;
            if (y < story::kFindLipRow && oy >= 0 && oy < overlay.height && x < overlay.width)
                if (const int o = overlay.at(x, oy); o != PixelArt::kTransparent) colour = o;
            frame.pixels.push_back(colour);
        }
    return frame;
}

void drawFindFrames(Canvas& canvas, const ArtContext& context) {
    const std::filesystem::path file = context.folder / "story_find.txt";
    const story::ArtImages images = loadArtFile(file);
    Canvas scene;
    story::drawSurpriseScenery(scene, context);
    const PixelArt& creature = story::need(images, "creature", file.string());
    canvas.placeSprite(SpriteName::storyFrameA,
                       findFrame(scene, story::need(images, "eyes in the dark", file.string()), 0));
    canvas.placeSprite(SpriteName::storyFrameB, findFrame(scene, creature, 3));
    canvas.placeSprite(SpriteName::storyFrameC, findFrame(scene, creature, 0));
}

}  // namespace

void drawIntroAndStoryParts(Canvas& canvas, const ArtContext& context) {
    drawIntroPenguin(canvas, context);
    drawFindFrames(canvas, context);
}

}  // namespace glacius::art
