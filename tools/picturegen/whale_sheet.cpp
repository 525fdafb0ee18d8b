// "pingwale.pix": the whale story. A whale catcher lies off the coast by the
// base at dusk, its harpoon gun trained on a whale; the police launch comes
// out from the base's jetty; penguins watch from the ice. The whale's five
// frames (it blows and dives away) and the banner of the arrest lie above
// the picture.
#include <algorithm>
#include <array>
#include <cmath>

#include "pictures.h"
#include "story_drawing.h"

namespace glacius::art {

namespace {

constexpr int kTop = 32, kBottom = 197;  // the rows of whalePicture
constexpr int kHorizon = 100;            // first row of the sea
constexpr int kFloeTop = 166;            // the ice floe in front
constexpr int kWhaleX = 97, kWhaleY = 94;

void shade(Canvas& canvas, int x, int y, int under, int over, int level) {
    canvas.dither(x, y, x, y, under, over, std::clamp(level, 0, 16));
}

// Dusk: a black sky with stars, glowing cyan towards the horizon in bands.
void drawSky(Canvas& canvas) {
    canvas.box(0, kTop, 319, kHorizon - 1, kBlack);
    story::drawStars(canvas, 0, kTop, 319, 80, 3);
    for (int y = 80; y < kHorizon; ++y) canvas.dither(0, y, 319, y, kBlack, kCyan, (y - 80) / 4 + 1);
    // A thin crescent moon.
    canvas.ellipse(150, 48, 6, 6, kWhite, true);
    canvas.ellipse(153, 46, 6, 6, kBlack, true);
}

// The sea: cyan broken by black ripples, darker towards the horizon, with
// the swell drawn as short strokes.
void drawSea(Canvas& canvas) {
    for (int y = kHorizon; y < kFloeTop; ++y) {
        const int level = std::max(1, 5 - (y - kHorizon) / 12);
        canvas.dither(0, y, 319, y, kCyan, kBlack, level);
    }
    for (int i = 0; i < 90; ++i) {
        const int y = kHorizon + 3 + (i * 29) % (kFloeTop - kHorizon - 4);
        const int x = (i * 67 + y * 7) % 312;
        const int length = 2 + (y - kHorizon) / 12 + i % 3;
        canvas.box(x, y, x + length, y, kBlack);
        if (y > kHorizon + 20) canvas.box(x + 1, y - 1, x + length - 1, y - 1, kWhite);
    }
    canvas.box(0, kHorizon, 319, kHorizon, kCyan);
}

void drawIceberg(Canvas& canvas, int x, int width, int height) {
    for (int i = 0; i <= width; ++i) {
        const double t = static_cast<double>(i) / width;
        const int top = kHorizon - static_cast<int>(height * std::sin(t * 3.14159) * (0.8 + 0.2 * std::sin(t * 9)));
        for (int y = top; y <= kHorizon; ++y) shade(canvas, x + i, y, kWhite, kCyan, t < 0.5 ? 4 : 11);
        canvas.pixel(x + i, top, kWhite);
    }
}

// The coast of the base on the right: an ice shelf ending in a cliff at the
// water, two red huts with snow on their roofs, the radio mast and the jetty.
void drawBase(Canvas& canvas) {
    for (int x = 206; x < 320; ++x) {
        const int top = 97 + std::max(0, (236 - x) / 3) - (x > 280 ? (x - 280) / 8 : 0);
        const int foot = 128;  // the shelf stands on the water here
        for (int y = top; y <= foot; ++y) {
            const int face = x < 216 ? 10 : 0;  // the cliff face is in shade
            shade(canvas, x, y, kWhite, kCyan, face + (y - top) / 5);
        }
        canvas.pixel(x, top, kWhite);
        canvas.pixel(x, foot + 1, kBlack);
    }
    // Huts: red walls, a black door, cyan windows, snow on the roof.
    const auto hut = [&canvas](int x1, int y1, int x2, int y2) {
        canvas.box(x1, y1, x2, y2, kRed);
        canvas.frame(x1, y1, x2, y2, kBlack);
        for (int x = x1 + 3; x < x2 - 2; x += 6) canvas.box(x, y1 + 3, x + 2, y1 + 5, kCyan);
        canvas.box(x2 - 7, y2 - 7, x2 - 4, y2 - 1, kBlack);
        canvas.box(x1 - 2, y1 - 3, x2 + 2, y1 - 1, kWhite);  // snow on the roof
        canvas.box(x1 - 2, y1, x2 + 2, y1, kCyan);
        for (int x = x1 - 1; x <= x2 + 1; x += 3) canvas.pixel(x, y1 + 1, kWhite);  // icicles
    };
    hut(226, 110, 252, 122);
    hut(264, 104, 302, 121);
    // The radio mast with its red light.
    canvas.line(310, 56, 310, 104, kBlack);
    canvas.line(311, 56, 311, 104, kWhite);
    for (int y = 62; y < 104; y += 6) {
        canvas.line(308, y, 313, y + 3, kWhite);
    }
    canvas.box(309, 53, 312, 55, kRed);
    canvas.pixel(310, 52, kWhite);
    // The jetty on posts.
    canvas.box(182, 124, 212, 125, kWhite);
    canvas.box(182, 126, 212, 126, kBlack);
    for (int x = 184; x < 212; x += 7) canvas.box(x, 127, x, 131, kBlack);
}

// The police launch, bow to the left, on its way out to the whalers.
void drawPoliceLaunch(Canvas& canvas) {
    const int x = 138, y = 122;  // hull top left
    for (int i = 0; i < 8; ++i) canvas.box(x + 5 - i / 2 - (i > 5 ? 1 : 0), y + i, x + 52, y + i, kWhite);
    canvas.box(x + 2, y + 9, x + 52, y + 9, kBlack);
    canvas.line(x + 5, y, x + 52, y, kBlack);
    canvas.box(x + 6, y + 1, x + 52, y + 7, kWhite);
    canvas.text(x + 5, y + 1, "POLICE", kBlack);
    canvas.box(x + 6, y + 8, x + 52, y + 8, kRed);
    // The cabin and its light bar.
    canvas.box(x + 22, y - 9, x + 44, y - 1, kWhite);
    canvas.frame(x + 22, y - 9, x + 44, y - 1, kBlack);
    canvas.box(x + 25, y - 7, x + 29, y - 4, kCyan);
    canvas.box(x + 32, y - 7, x + 36, y - 4, kCyan);
    canvas.box(x + 39, y - 7, x + 41, y - 4, kCyan);
    canvas.box(x + 28, y - 11, x + 38, y - 10, kBlack);
    canvas.box(x + 29, y - 12, x + 31, y - 11, kRed);
    canvas.box(x + 35, y - 12, x + 37, y - 11, kWhite);
    canvas.line(x + 45, y - 8, x + 47, y - 8, kBlack);
    // Foam at the bow and the wake behind.
    for (int i = 0; i < 12; ++i) canvas.pixel(x + 53 + i * 2, y + 7 - (i % 2), kWhite);
    canvas.box(x, y + 7, x + 4, y + 8, kWhite);
}

// The whale catcher: a dark hull with a raised bow, the bridge, a red
// funnel and the mast with the lookout; the harpoon gun on the bow points at
// the whale, with the gunner behind it.
void drawWhaler(Canvas& canvas) {
    const int water = 132;
    for (int x = 8; x <= 92; ++x) {
        const int deck = x > 70 ? 114 - (x - 70) / 4 : (x < 18 ? 118 - (18 - x) / 3 : 120);
        const int keel = water + 2 - std::max(0, (x - 84)) - std::max(0, 14 - x) / 2;
        for (int y = deck; y <= keel; ++y) canvas.pixel(x, y, kBlack);
        canvas.pixel(x, deck, kWhite);
    }
    canvas.box(10, 125, 90, 125, kRed);                            // the boot topping
    for (int x = 20; x < 80; x += 9) canvas.pixel(x, 121, kCyan);  // portholes
    // Superstructure.
    canvas.box(34, 106, 56, 119, kWhite);
    canvas.frame(34, 106, 56, 119, kBlack);
    for (int x = 37; x < 54; x += 5) canvas.box(x, 109, x + 2, 111, kBlack);
    canvas.box(38, 101, 52, 105, kWhite);
    canvas.frame(38, 101, 52, 105, kBlack);
    canvas.box(40, 103, 50, 103, kCyan);
    canvas.box(24, 96, 30, 117, kRed);  // the funnel
    canvas.frame(24, 96, 30, 117, kBlack);
    canvas.box(24, 96, 30, 99, kBlack);
    canvas.box(25, 100, 29, 100, kWhite);
    // Smoke drifting off to the left.
    for (int i = 0; i < 5; ++i) canvas.ellipse(22 - i * 5, 91 - i * 3, 2 + i / 2, 1 + i / 3, kCyan, false);
    // Mast, stays and the lookout barrel.
    canvas.line(64, 58, 64, 113, kWhite);
    canvas.line(64, 60, 90, 110, kCyan);
    canvas.line(64, 60, 40, 100, kCyan);
    canvas.box(61, 64, 67, 69, kRed);
    canvas.frame(61, 64, 67, 69, kWhite);
    canvas.line(56, 80, 72, 80, kWhite);
    // The harpoon gun on its pedestal, the harpoon aimed at the whale.
    canvas.box(86, 109, 88, 113, kBlack);
    canvas.box(85, 106, 91, 108, kBlack);
    canvas.line(86, 105, 97, 102, kWhite);
    canvas.line(86, 106, 96, 103, kBlack);
    canvas.pixel(98, 101, kRed);
    canvas.pixel(97, 101, kRed);
    canvas.pixel(98, 102, kRed);
    // The gunner: a dark figure with a red cap.
    canvas.box(80, 104, 82, 112, kBlack);
    canvas.box(80, 101, 82, 103, kWhite);
    canvas.box(80, 100, 82, 100, kRed);
    canvas.line(82, 106, 85, 106, kBlack);
    // Water at the hull.
    for (int x = 6; x <= 96; x += 2) canvas.pixel(x, water + 3, kWhite);
}

// The ice floe in front, with the penguins that watch.
void drawFloe(Canvas& canvas, const ArtContext& context) {
    for (int x = 0; x < 320; ++x) {
        const int top = kFloeTop + static_cast<int>(2 * std::sin(x / 9.0) + 2 * std::sin(x / 23.0));
        canvas.pixel(x, top - 1, kBlack);
        for (int y = top; y <= kBottom; ++y) shade(canvas, x, y, kWhite, kCyan, y - top < 3 ? 2 : 6 - (y - top) / 4);
        canvas.pixel(x, top, kWhite);
    }
    const std::filesystem::path file = context.folder / "story_figures.txt";
    const story::ArtImages figures = loadArtFile(file);
    const PixelArt& penguin = story::need(figures, "penguin", file.string());
    const PixelArt left = story::mirrored(penguin);
    canvas.art(24, 164, penguin);
    canvas.art(36, 167, penguin);
    canvas.art(50, 165, penguin);
    canvas.art(262, 166, left);
    canvas.art(280, 164, left);
}

void drawWhaleScenery(Canvas& canvas, const ArtContext& context) {
    drawSky(canvas);
    drawSea(canvas);
    drawIceberg(canvas, 112, 28, 9);
    drawIceberg(canvas, 4, 16, 4);
    drawBase(canvas);
    drawPoliceLaunch(canvas);
    drawWhaler(canvas);
    drawFloe(canvas, context);
    story::drawPromptPlaque(canvas);
}

// The handcuffs that flank the banner's word: two cuffs on a short chain.
void drawHandcuffs(Canvas& canvas, int x, int y) {
    canvas.ellipse(x + 5, y + 10, 5, 5, kWhite, false);
    canvas.ellipse(x + 5, y + 10, 4, 4, kCyan, false);
    canvas.ellipse(x + 17, y + 10, 5, 5, kWhite, false);
    canvas.ellipse(x + 17, y + 10, 4, 4, kCyan, false);
    canvas.box(x + 9, y + 4, x + 13, y + 4, kWhite);
    canvas.pixel(x + 11, y + 5, kCyan);
    canvas.box(x + 3, y + 3, x + 7, y + 5, kWhite);
    canvas.box(x + 15, y + 3, x + 19, y + 5, kWhite);
    canvas.box(x + 4, y + 4, x + 6, y + 4, kBlack);
    canvas.box(x + 16, y + 4, x + 18, y + 4, kBlack);
}

}  // namespace

void drawWhaleSheet(Canvas& canvas, const ArtContext& context) {
    drawWhaleScenery(canvas, context);

    // The whale's frames: the picture's own pixels at their spot, with the
    // whale laid over them.
    const std::filesystem::path file = context.folder / "story_whale.txt";
    const story::ArtImages whale = loadArtFile(file);
    static constexpr std::array kFrames{SpriteName::whaleFrame1, SpriteName::whaleFrame2, SpriteName::whaleFrame3,
                                        SpriteName::whaleFrame4, SpriteName::whaleFrame5};
    for (std::size_t i = 0; i < kFrames.size(); ++i) {
        const PixelArt& image = story::need(whale, "whale " + std::to_string(i + 1), file.string());
        const SpriteRectangle& r = spriteRectangle(kFrames[i]);
        PixelArt frame;
        frame.width = r.width();
        frame.height = r.height();
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) frame.pixels.push_back(canvas.pixelAt(kWhaleX + x, kWhaleY + y));
        canvas.placeSprite(kFrames[i], frame);
        canvas.art(r.x1, r.y1, image);
    }
    // The picture shows the whale as the first frame does.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 22; ++x) {
            const SpriteRectangle& first = spriteRectangle(SpriteName::whaleFrame1);
            canvas.pixel(kWhaleX + x, kWhaleY + y, canvas.pixelAt(first.x1 + x, first.y1 + y));
        }

    // The banner: a black plate with a double rim, "ARRESTED!" in bold red
    // letters with a white highlight, between two pairs of handcuffs.
    const SpriteRectangle& b = spriteRectangle(SpriteName::whaleBanner);
    canvas.box(b.x1, b.y1, b.x2, b.y2, kBlack);
    canvas.frame(b.x1, b.y1, b.x2, b.y2, kWhite);
    canvas.frame(b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2, kRed);
    const std::filesystem::path lettersFile = context.folder / "story_letters.txt";
    const story::ArtImages letters = loadArtFile(lettersFile);
    story::LetterStyle style;
    style.gap = 3;
    const std::string_view words = "ARRESTED!";
    const int width = story::boldTextWidth(letters, words, style);
    story::drawBoldText(canvas, letters, b.x1 + (b.width() - width) / 2, b.y1 + 7, words, style);
    drawHandcuffs(canvas, b.x1 + 8, b.y1 + 3);
    drawHandcuffs(canvas, b.x2 - 30, b.y1 + 3);
}

}  // namespace glacius::art
