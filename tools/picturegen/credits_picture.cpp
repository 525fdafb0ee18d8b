// "pingfrom.pix": the credits. A starry polar night over a frozen bay, the
// credits in our font between two rows of penguins, and the maker's logo
// (cut from here to open the intro, where it shows in the intro palette).
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "story_drawing.h"

namespace glacius::art {

namespace {

void shade(Canvas& canvas, int x, int y, int under, int over, int level) {
    canvas.dither(x, y, x, y, under, over, std::clamp(level, 0, 16));
}

void centredText(Canvas& canvas, int y, std::string_view text, int colour) {
    canvas.text(160 - static_cast<int>(text.size()) * 4, y, text, colour);
}

// The maker's logo: "ERK" in big bold letters over "SOFTWARE", with a
// snowflake at each side, on black (the intro shows it on a black screen).
// It must read in both palettes: red, white and cyan here, red, yellow and
// green in the intro.
void drawLogo(Canvas& canvas, const story::ArtImages& letters) {
    const SpriteRectangle& r = spriteRectangle(SpriteName::introLogo);
    canvas.box(r.x1, r.y1, r.x2, r.y2, kBlack);
    story::LetterStyle big;
    big.scale = 2;
    big.gap = 2;
    big.highlightRows = 4;
    big.shadow = kCyan;
    const int width = story::boldTextWidth(letters, "ERK", big);
    story::drawBoldText(canvas, letters, r.x1 + (r.width() - width) / 2, r.y1 + 3, "ERK", big);
    // A rule with a diamond under the letters, then the word.
    const int ruleY = r.y1 + 37;
    canvas.box(r.x1 + 6, ruleY, r.x2 - 6, ruleY, kCyan);
    canvas.box(r.x1 + 44, ruleY - 1, r.x1 + 50, ruleY + 1, kWhite);
    canvas.pixel(r.x1 + 43, ruleY, kWhite);
    canvas.pixel(r.x1 + 51, ruleY, kWhite);
    canvas.text(r.x1 + 15, r.y1 + 42, "SOFTWARE", kWhite);
    for (int i = 0; i < 8; ++i) canvas.pixel(r.x1 + 15 + i * 8 + 1, r.y1 + 50, kCyan);
    // Snowflakes in the two bottom corners.
    const auto flake = [&canvas](int cx, int cy) {
        canvas.line(cx - 3, cy, cx + 3, cy, kCyan);
        canvas.line(cx, cy - 3, cx, cy + 3, kCyan);
        canvas.line(cx - 2, cy - 2, cx + 2, cy + 2, kCyan);
        canvas.line(cx - 2, cy + 2, cx + 2, cy - 2, kCyan);
        canvas.pixel(cx, cy, kWhite);
    };
    flake(r.x1 + 6, r.y1 + 46);
    flake(r.x2 - 6, r.y1 + 46);
}

// Ice floes on a dark sea at the bottom, to the left and right of the logo.
void drawBay(Canvas& canvas) {
    for (int y = 150; y < 200; ++y) canvas.dither(0, y, 319, y, kBlack, kCyan, 1 + (y - 150) / 10);
    const auto floe = [&canvas](int x1, int x2, int top) {
        for (int x = x1; x <= x2; ++x) {
            const int edge = std::min(x - x1, x2 - x) / 2;
            const int y1 = top + std::max(0, 3 - edge);
            for (int y = y1; y <= top + 7; ++y) shade(canvas, x, y, kWhite, kCyan, y > top + 4 ? 12 : 2);
            canvas.pixel(x, y1, kWhite);
            canvas.pixel(x, top + 8, kBlack);
        }
    };
    floe(4, 100, 180);
    floe(220, 316, 180);
    floe(40, 84, 160);
    floe(238, 290, 158);
}

}  // namespace

void drawCreditsPicture(Canvas& canvas, const ArtContext& context) {
    const std::filesystem::path lettersFile = context.folder / "story_letters.txt";
    const story::ArtImages letters = loadArtFile(lettersFile);
    const std::filesystem::path figuresFile = context.folder / "story_figures.txt";
    const story::ArtImages figures = loadArtFile(figuresFile);

    canvas.box(0, 0, 319, 199, kBlack);
    story::drawStars(canvas, 0, 0, 319, 149, 11);
    drawBay(canvas);

    // The heading in bold ice letters.
    story::LetterStyle heading;
    heading.body = kWhite;
    heading.highlight = kWhite;
    heading.low = kCyan;
    heading.lowRows = 5;
    heading.shadow = kRed;
    const int width = story::boldTextWidth(letters, "CREDITS", heading);
    canvas.box(160 - width / 2 - 6, 6, 160 + width / 2 + 6, 27, kBlack);
    story::drawBoldText(canvas, letters, 160 - width / 2, 10, "CREDITS", heading);
    canvas.box(40, 32, 280, 32, kCyan);
    canvas.box(60, 34, 260, 34, kRed);

    // The credits themselves, each on a black band so no star shows through.
    const auto line = [&canvas](int y, std::string_view text, int colour) {
        canvas.box(160 - static_cast<int>(text.size()) * 4 - 4, y - 2, 160 + static_cast<int>(text.size()) * 4 + 3,
                   y + 9, kBlack);
        centredText(canvas, y, text, colour);
    };
    line(46, "PROGRAMMING & SOUND", kCyan);
    line(58, "ERK", kWhite);
    line(78, "GRAPHICS & MUSIC", kCyan);
    line(90, "ZUV", kWhite);
    line(114, "A GAME BY", kRed);
    line(126, "ERK-SOFTWARE", kWhite);

    drawLogo(canvas, letters);

    // Penguins on the floes.
    const PixelArt& penguin = story::need(figures, "penguin", figuresFile.string());
    const PixelArt left = story::mirrored(penguin);
    canvas.art(50, 146, penguin);
    canvas.art(64, 147, penguin);
    canvas.art(20, 166, penguin);
    canvas.art(72, 166, penguin);
    canvas.art(246, 144, left);
    canvas.art(266, 145, left);
    canvas.art(236, 166, left);
    canvas.art(288, 166, left);
}

}  // namespace glacius::art
