// "pingsurp.pix": the surprise story. Explorers out on the unknown ice under
// the aurora follow their tracks to an ice cave, where something looks out
// (the find, drawn over the cave's mouth by the frames of the move sheet),
// and the banner of the find above it all.
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "story_drawing.h"

namespace glacius::art {

namespace {

constexpr int kTop = 40, kBottom = 187;  // the rows of surprisePicture
constexpr int kFieldTop = 112;           // where the snow field meets the mountains
constexpr int kCaveX = 200, kCaveFloor = story::kFindY + story::kFindLipRow;

// One pixel of an ordered dither: `level` 0..16 of 16 take `over`.
void shade(Canvas& canvas, int x, int y, int under, int over, int level) {
    canvas.dither(x, y, x, y, under, over, std::clamp(level, 0, 16));
}

// Curtains of the aurora: cyan rays dithered into the black sky, brightest
// at their lower hem, which waves across the sky.
void drawAurora(Canvas& canvas) {
    for (int x = 0; x < 320; ++x) {
        const double hem = 78 + 7 * std::sin(x / 21.0) + 3 * std::sin(x / 7.0);
        const double ray = 0.5 + 0.5 * std::sin(x / 3.1) * std::sin(x / 11.0);
        for (int y = kTop + 2; y < static_cast<int>(hem); ++y) {
            const double depth = (hem - y) / 30.0;  // 0 at the hem, 1 higher up
            const int level = static_cast<int>((1.0 - depth) * 9 * (0.45 + 0.55 * ray));
            if (level > 0) shade(canvas, x, y, canvas.pixelAt(x, y), kCyan, level);
        }
    }
}

void drawMoon(Canvas& canvas, int cx, int cy) {
    canvas.ellipse(cx, cy, 8, 8, kWhite, true);
    for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x)
            if (x * x + y * y <= 68 && (x + 3) * (x + 3) + (y - 3) * (y - 3) > 40)
                shade(canvas, cx + x, cy + y, kWhite, kCyan, 8);
    canvas.pixel(cx - 2, cy - 3, kCyan);
    canvas.pixel(cx - 1, cy - 3, kCyan);
    canvas.pixel(cx + 2, cy + 1, kCyan);
}

// A range of peaks on the horizon, lit from the right: faces turned to the
// left are shaded with cyan.
void drawMountains(Canvas& canvas) {
    struct Peak {
        int x, y;
    };
    static constexpr Peak kRidge[] = {{0, 100},  {14, 92},  {30, 99},  {47, 84},  {66, 97},   {80, 91},
                                      {95, 101}, {118, 88}, {140, 96}, {152, 92}, {170, 100}, {196, 86},
                                      {214, 97}, {238, 82}, {262, 95}, {281, 89}, {300, 98},  {319, 90}};
    for (std::size_t i = 0; i + 1 < std::size(kRidge); ++i) {
        const Peak a = kRidge[i], b = kRidge[i + 1];
        for (int x = a.x; x <= b.x; ++x) {
            const int top = a.y + (b.y - a.y) * (x - a.x) / std::max(1, b.x - a.x);
            const bool facesLeft = b.y < a.y;
            for (int y = top; y < kFieldTop; ++y) {
                const int below = y - top;
                if (below == 0) {
                    canvas.pixel(x, y, kWhite);
                } else if (facesLeft) {
                    shade(canvas, x, y, kWhite, kCyan, 9 + below / 4);
                } else {
                    shade(canvas, x, y, kWhite, kCyan, below / 3);
                }
            }
        }
    }
}

// The snow field: cyan haze in the distance fading to white snow in front,
// with wind ridges (sastrugi) as short cyan strokes.
void drawSnowField(Canvas& canvas) {
    for (int y = kFieldTop; y <= kBottom; ++y) {
        const int level = std::max(0, 10 - (y - kFieldTop) / 3);
        canvas.dither(0, y, 319, y, kWhite, kCyan, level);
    }
    for (int i = 0; i < 60; ++i) {
        const int y = kFieldTop + 6 + (i * 37) % (kBottom - kFieldTop - 8);
        const int x = (i * 71 + y * 13) % 310;
        const int length = 3 + (i * 5) % 7;
        canvas.box(x, y, x + length, y, kCyan);
        canvas.box(x + 1, y - 1, x + length - 2, y - 1, kWhite);
    }
}

// The ice dome with the cave: a mound of old blue ice, shaded towards its
// left flank and its foot, with a dark arch of a mouth at its foot.
void drawIceDome(Canvas& canvas) {
    for (int x = 148; x < 320; ++x) {
        const double t = (x - 236) / 88.0;
        const int top = static_cast<int>(100 + 44 * t * t);
        for (int y = top; y <= kCaveFloor + 2; ++y) {
            int level = 3 + (236 - x) / 10 + (y - top) / 6;
            if (y == top) level = 0;
            shade(canvas, x, y, kWhite, kCyan, level);
        }
        if (top < kCaveFloor) canvas.pixel(x, top + 1, kWhite);
        if (top - 1 < kFieldTop) canvas.pixel(x, top - 1, kBlack);  // set off against the mountains
    }
    // Cracks in the ice.
    canvas.line(250, 104, 258, 118, kCyan);
    canvas.line(258, 118, 256, 128, kCyan);
    canvas.line(280, 112, 274, 124, kCyan);
    canvas.line(225, 106, 230, 114, kCyan);
    canvas.line(300, 124, 306, 134, kCyan);
    // The mouth: a black arch, rimmed in cyan and white, with icicles.
    for (int y = -30; y <= 0; ++y)
        for (int x = -20; x <= 20; ++x) {
            const double d = (x * x) / (17.0 * 17.0) + (y * y) / (27.0 * 27.0);
            const int px = kCaveX + x, py = kCaveFloor - 1 + y;
            if (d <= 1.0)
                canvas.pixel(px, py, kBlack);
            else if (d <= 1.16)
                canvas.pixel(px, py, kCyan);
            else if (d <= 1.3)
                canvas.pixel(px, py, kWhite);
        }
    static constexpr int kIcicles[][2] = {{188, 4}, {192, 6}, {197, 3}, {203, 5}, {207, 3}, {211, 4}};
    for (const auto& icicle : kIcicles) {
        const int x = icicle[0];
        int y = kCaveFloor - 1;
        while (y > 100 && canvas.pixelAt(x, y - 1) == kBlack) --y;  // find the arch above
        for (int i = 0; i < icicle[1]; ++i) canvas.pixel(x, y + i, i == icicle[1] - 1 ? kCyan : kWhite);
        canvas.pixel(x + 1, y, kCyan);
    }
    // The lip of the cave floor: a shadowed edge, then snow.
    for (int x = kCaveX - 18; x <= kCaveX + 18; ++x) {
        canvas.pixel(x, kCaveFloor, kCyan);
        shade(canvas, x, kCaveFloor + 1, kWhite, kCyan, 8);
        canvas.pixel(x, kCaveFloor + 2, kWhite);
    }
}

// A crevasse cutting across the field in front: a black crack with a lit
// far wall.
void drawCrevasse(Canvas& canvas) {
    static constexpr int kPath[][2] = {{0, 160},  {14, 163}, {27, 158}, {41, 164},
                                       {56, 160}, {69, 165}, {80, 162}, {88, 166}};
    for (std::size_t i = 0; i + 1 < std::size(kPath); ++i) {
        const int width = 3 - static_cast<int>(i) / 3;
        for (int w = 0; w < width; ++w)
            canvas.line(kPath[i][0], kPath[i][1] + w, kPath[i + 1][0], kPath[i + 1][1] + w, kBlack);
        canvas.line(kPath[i][0], kPath[i][1] - 1, kPath[i + 1][0], kPath[i + 1][1] - 1, kCyan);
        canvas.line(kPath[i][0], kPath[i][1] + width, kPath[i + 1][0], kPath[i + 1][1] + width, kCyan);
    }
}

void drawSledge(Canvas& canvas, int x, int y) {
    // A loaded sledge: the pack in cyan under a red cover, on black runners.
    canvas.box(x + 2, y, x + 22, y + 5, kRed);
    canvas.frame(x + 2, y, x + 22, y + 5, kBlack);
    canvas.box(x + 4, y - 3, x + 12, y - 1, kCyan);
    canvas.frame(x + 4, y - 3, x + 12, y - 1, kBlack);
    canvas.line(x + 6, y + 2, x + 18, y + 2, kWhite);
    canvas.box(x, y + 7, x + 25, y + 7, kBlack);
    canvas.pixel(x + 26, y + 6, kBlack);
    canvas.pixel(x + 27, y + 5, kBlack);
    canvas.box(x + 5, y + 6, x + 5, y + 6, kBlack);
    canvas.box(x + 19, y + 6, x + 19, y + 6, kBlack);
}

void drawTracks(Canvas& canvas) {
    // Footprints from the explorers to the mouth of the cave.
    for (int i = 0; i < 14; ++i) {
        const double t = i / 13.0;
        const int x = static_cast<int>(146 + t * 36);
        const int y = static_cast<int>(158 - t * 9 + 3 * std::sin(t * 3.0));
        canvas.pixel(x, y + (i % 2) * 2, kCyan);
        canvas.pixel(x + 1, y + (i % 2) * 2, kCyan);
    }
}

void drawExplorers(Canvas& canvas, const ArtContext& context) {
    const std::filesystem::path file = context.folder / "story_figures.txt";
    const story::ArtImages figures = loadArtFile(file);
    drawSledge(canvas, 60, 149);
    canvas.line(88, 154, 104, 149, kBlack);  // the towline
    canvas.art(100, 139, story::need(figures, "explorer pulling", file.string()));
    canvas.art(124, 137, story::need(figures, "explorer pointing", file.string()));
    canvas.art(143, 141, story::need(figures, "penguin", file.string()));
}

}  // namespace

void story::drawSurpriseScenery(Canvas& canvas, const ArtContext& context) {
    canvas.box(0, kTop, 319, kBottom, kBlack);
    drawStars(canvas, 0, kTop + 1, 319, 96, 7);
    drawAurora(canvas);
    drawMoon(canvas, 290, 60);
    drawMountains(canvas);
    drawSnowField(canvas);
    drawIceDome(canvas);
    drawCrevasse(canvas);
    drawTracks(canvas);
    drawExplorers(canvas, context);
    drawPromptPlaque(canvas);
}

void drawSurpriseSheet(Canvas& canvas, const ArtContext& context) {
    story::drawSurpriseScenery(canvas, context);
    // The picture shows the find as its first frame shows it.
    context.copySprite(canvas, SpriteName::storyFrameA, story::kFindX, story::kFindY);

    // The banner of the find: a black plate with a double rim and the words
    // in bold ice letters.
    const SpriteRectangle& b = spriteRectangle(SpriteName::surpriseBanner);
    canvas.box(b.x1, b.y1, b.x2, b.y2, kBlack);
    canvas.frame(b.x1, b.y1, b.x2, b.y2, kWhite);
    canvas.frame(b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2, kCyan);
    const std::filesystem::path file = context.folder / "story_letters.txt";
    const story::ArtImages letters = loadArtFile(file);
    story::LetterStyle style;
    style.body = kWhite;
    style.highlight = kWhite;
    style.low = kCyan;
    style.lowRows = 5;
    style.shadow = kRed;
    const std::string_view words = "A NEW SPECIES!";
    const int width = story::boldTextWidth(letters, words, style);
    story::drawBoldText(canvas, letters, b.x1 + (b.width() - width) / 2, b.y1 + 6, words, style);
}

}  // namespace glacius::art
