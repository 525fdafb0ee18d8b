// The animations and dialogs of the move sheet: the jackpot display (14
// frames), the spinning lucky seven (7 frames), the game-over and high-score
// panels, the quit dialog and the title's sound indicator.
//
// Every image is drawn inside its own sprite rectangle only, through a
// clipped view, so nothing spills onto a neighbour on the sheet.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures.h"
#include "platform/font.h"

namespace glacius::art {

namespace {

using Images = std::map<std::string, PixelArt>;

const PixelArt& need(const Images& images, const std::string& name, std::string_view file) {
    const auto found = images.find(name);
    if (found == images.end()) throw std::runtime_error(std::string(file) + ": no image named " + name);
    return found->second;
}

// Drawing relative to one sprite's top-left corner, clipped to its rectangle.
class SpriteView {
public:
    SpriteView(Canvas& canvas, SpriteName name) : canvas_(canvas), r_(spriteRectangle(name)) {}

    int width() const { return r_.width(); }
    int height() const { return r_.height(); }

    void pixel(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < width() && y < height()) canvas_.pixel(r_.x1 + x, r_.y1 + y, colour);
    }
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return kBlack;
        return canvas_.pixelAt(r_.x1 + x, r_.y1 + y);
    }
    void box(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) pixel(x, y, colour);
    }
    void frame(int x1, int y1, int x2, int y2, int colour) {
        box(x1, y1, x2, y1, colour);
        box(x1, y2, x2, y2, colour);
        box(x1, y1, x1, y2, colour);
        box(x2, y1, x2, y2, colour);
    }
    // `mirrored` flips the image left to right, `flipped` top to bottom.
    void art(int x, int y, const PixelArt& image, bool mirrored = false, bool flipped = false) {
        for (int ay = 0; ay < image.height; ++ay)
            for (int ax = 0; ax < image.width; ++ax) {
                const int c = image.at(mirrored ? image.width - 1 - ax : ax, flipped ? image.height - 1 - ay : ay);
                if (c != PixelArt::kTransparent) pixel(x + ax, y + ay, c);
            }
    }
    // Our 8x8 font; only the lit pixels are drawn.
    void text(int x, int y, std::string_view text, int colour) {
        for (const char ch : text) {
            const platform::GlyphRows& rows = platform::glyph(static_cast<unsigned char>(ch));
            for (int gy = 0; gy < 8; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0) pixel(x + gx, y + gy, colour);
            x += 8;
        }
    }

private:
    Canvas& canvas_;
    const SpriteRectangle& r_;
};

// Width in pixels of `text` in the font, without the dark last column.
int textWidth(std::string_view text) { return static_cast<int>(text.size()) * 8 - 1; }

// ---------------------------------------------------------------------------
// Bold banner letters: our font's glyphs doubled with edge smoothing (each
// pixel becomes 2x2 and the inner corners of diagonals are filled, so a
// slanted stroke stays a clean stair-step instead of a staircase of blocks),
// a white highlight on the upper rows, a red body and a cyan drop shadow.

// Draws `text` in bold letters, 14 pixels high, the top-left of the first
// letter at (x, y); letters on a pitch of 16 pixels.
void boldText(SpriteView& view, int x, int y, std::string_view text) {
    const int cells = static_cast<int>(text.size());
    Mask glyphs(7, std::vector<bool>(size_t(cells * 8), false));
    for (int i = 0; i < cells; ++i) {
        const platform::GlyphRows& rows = platform::glyph(static_cast<unsigned char>(text[size_t(i)]));
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                glyphs[size_t(gy)][size_t(i * 8 + gx)] = ((rows[size_t(gy)] >> (7 - gx)) & 1) != 0;
    }
    const Mask big = smoothDouble(glyphs);
    const auto ink = [&](int mx, int my) {
        return mx >= 0 && my >= 0 && my < int(big.size()) && mx < int(big[0].size()) && big[size_t(my)][size_t(mx)];
    };
    for (int my = -1; my <= int(big.size()); ++my)
        for (int mx = -1; mx <= int(big[0].size()); ++mx) {
            if (ink(mx, my))
                view.pixel(x + mx, y + my, my < 4 ? kWhite : kRed);
            else if (ink(mx - 1, my - 1))
                view.pixel(x + mx, y + my, kCyan);
        }
}

// ---------------------------------------------------------------------------
// The jackpot display, 24x39: three small reels showing 9 9 9, a row of
// bulbs, and below them a night scene. A fish leaps out of the sea, the
// penguin on the ice floe catches and swallows it, cheers, and a firework
// bursts over it. Frame 1 is the display at rest.

constexpr std::array<std::string_view, 5> kTinyNine = {".ww.", "w..w", ".www", "...w", ".ww."};

void drawSparks(SpriteView& v, int cx, int cy, int radius, int colour, int drop) {
    static constexpr int kDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& d : kDirections) {
        // Diagonals a little shorter so the burst is round, not square.
        const int r = (d[0] != 0 && d[1] != 0) ? radius * 3 / 4 : radius;
        v.pixel(cx + d[0] * r, cy + d[1] * r + drop, colour);
    }
}

void drawJackpotFrame(Canvas& canvas, SpriteName name, int frame, const Images& art) {
    SpriteView v(canvas, name);
    v.box(0, 0, 23, 38, kBlack);
    v.frame(0, 0, 23, 38, kCyan);

    // The three little reels; they flash while the firework flies.
    const bool flash = frame >= 8 && frame % 2 == 0;
    for (int reel = 0; reel < 3; ++reel) {
        const int rx = 2 + reel * 7;
        v.box(rx, 2, rx + 5, 8, kCyan);
        v.box(rx, 3, rx + 5, 7, flash ? kRed : kWhite);
        for (int ty = 0; ty < 5; ++ty)
            for (int tx = 0; tx < 4; ++tx)
                if (kTinyNine[size_t(ty)][size_t(tx)] == 'w') v.pixel(rx + 1 + tx, 3 + ty, flash ? kWhite : kRed);
    }

    // Bulbs: at rest every other one lit; then a chase running right.
    for (int k = 0; k < 7; ++k) {
        const int bx = 2 + k * 3;
        int colour = k % 2 == 0 ? kRed : kCyan;
        if (frame > 1) colour = (k + 14 - frame) % 3 == 0 ? kWhite : kRed;
        v.pixel(bx, 10, colour);
        v.pixel(bx + 1, 10, colour == kWhite ? kCyan : kBlack);
    }

    // Sky, sea and the ice floe.
    v.pixel(20, 13, kWhite);
    v.pixel(3, 15, kCyan);
    v.pixel(17, 19, kCyan);
    v.pixel(21, 24, kWhite);
    for (int y = 29; y <= 37; ++y)
        for (int x = 1; x <= 22; ++x) {
            // Black ripples on every other row, each row's ripples shifted.
            const bool ripple = (y % 2 == 0) && ((x + y * 5) % 7 < 3);
            v.pixel(x, y, ripple ? kBlack : kCyan);
        }
    v.box(1, 28, 15, 28, kWhite);
    v.box(1, 29, 14, 29, kWhite);
    v.pixel(15, 29, kCyan);
    v.box(1, 30, 14, 30, kCyan);
    v.box(1, 31, 13, 31, kBlack);
    for (int x = 2; x <= 13; x += 3) v.pixel(x, 29, kCyan);

    // The penguin and the fish.
    const PixelArt& fish = need(art, "fish", "anim_jackpot.txt");
    const PixelArt& fishUp = need(art, "fish up", "anim_jackpot.txt");
    std::string pose = "penguin stand";
    if (frame == 4 || frame == 5) pose = "penguin throw";
    if (frame == 6 || frame == 7) pose = "penguin gulp";
    if (frame == 8 || frame == 10 || frame == 12) pose = "penguin cheer";
    v.art(1, 14, need(art, pose, "anim_jackpot.txt"));
    switch (frame) {
        case 2:  // the splash where the fish breaks the surface
            v.pixel(17, 28, kWhite);
            v.pixel(20, 28, kWhite);
            v.pixel(18, 27, kWhite);
            v.pixel(19, 26, kWhite);
            v.art(17, 23, fishUp);
            v.pixel(18, 29, kWhite);
            v.pixel(19, 29, kWhite);
            break;
        case 3: v.art(16, 17, fishUp); break;
        case 4: v.art(15, 12, fishUp); break;
        case 5: v.art(11, 11, fish); break;
        case 6: v.art(7, 10, fishUp, false, true); break;
        case 7:  // only the tail still shows above the beak
            v.pixel(7, 13, kCyan);
            v.pixel(8, 12, kCyan);
            v.pixel(6, 12, kCyan);
            break;
        default: break;
    }

    // The firework: a rocket with a trail from the sea's edge, then a burst.
    switch (frame) {
        case 8:
            v.pixel(19, 25, kWhite);
            v.pixel(19, 26, kRed);
            v.pixel(19, 27, kCyan);
            break;
        case 9:
            v.pixel(18, 19, kWhite);
            v.pixel(18, 20, kRed);
            v.pixel(19, 21, kCyan);
            v.pixel(19, 23, kCyan);
            break;
        case 10:
            v.pixel(17, 15, kWhite);
            v.pixel(17, 16, kRed);
            v.pixel(18, 18, kCyan);
            break;
        case 11:
            v.pixel(16, 16, kWhite);
            drawSparks(v, 16, 16, 1, kRed, 0);
            break;
        case 12:
            drawSparks(v, 16, 16, 4, kWhite, 0);
            drawSparks(v, 16, 16, 2, kRed, 0);
            break;
        case 13:
            drawSparks(v, 16, 16, 5, kRed, 1);
            drawSparks(v, 16, 16, 3, kCyan, 1);
            break;
        case 14: drawSparks(v, 16, 16, 5, kCyan, 3); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// The sevens display, 20x20: a card with a red lucky seven spinning about
// its upright axis, one whole turn per cycle (its back is red with a white
// seven), and chase lights running round the rim. Frame 7 faces the player
// squarely: it is what stays on the machine afterwards.

void drawSevensFrame(Canvas& canvas, SpriteName name, int frame, const PixelArt& seven) {
    SpriteView v(canvas, name);
    v.box(0, 0, 19, 19, kBlack);

    // The rim, and just inside it a ring of lamps every third pixel; one
    // lit lamp and its red trail run one lamp further each frame.
    v.frame(0, 0, 19, 19, kCyan);
    int lamp = 0, step = 0;
    const auto ringPixel = [&](int x, int y) {
        if (step++ % 3 != 0) return;
        const int phase = ((lamp++ - frame) % 7 + 7) % 7;
        v.pixel(x, y, phase == 0 ? kWhite : phase == 1 ? kRed : kCyan);
    };
    for (int x = 1; x < 18; ++x) ringPixel(x, 1);
    for (int y = 1; y < 18; ++y) ringPixel(18, y);
    for (int x = 18; x > 1; --x) ringPixel(x, 18);
    for (int y = 18; y > 1; --y) ringPixel(1, y);

    // The card, 14x16 seen square-on, squeezed by the turn.
    constexpr int kCardWidth = 14, kCardHeight = 16, kTop = 2;
    const double turn = 2.0 * std::numbers::pi * frame / 7.0;
    const int width = std::max(2, static_cast<int>(std::lround(kCardWidth * std::abs(std::cos(turn)))));
    const int left = 10 - (width + 1) / 2;
    const bool back = std::cos(turn) < 0.0;
    if (width <= 3) {
        // Seen edge-on: a thin bar, lit on its left.
        v.box(left, kTop, left + width - 1, kTop + kCardHeight - 1, kCyan);
        v.box(left, kTop, left, kTop + kCardHeight - 1, kWhite);
        return;
    }
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < width; ++x) {
            const int cx = std::min(kCardWidth - 1, (2 * x + 1) * kCardWidth / (2 * width));
            const bool corner = (cx == 0 || cx == kCardWidth - 1) && (y == 0 || y == kCardHeight - 1);
            if (corner) continue;
            const int mx = cx - 1, my = y - 1;
            const bool ink = mx >= 0 && my >= 0 && mx < seven.width && my < seven.height && seven.at(mx, my) == kWhite;
            int colour = back ? (ink ? kWhite : kRed) : (ink ? kRed : kWhite);
            // Shade the card's right edge and bottom so it has some body.
            if (!ink && (cx == kCardWidth - 1 || y == kCardHeight - 1)) colour = back ? kBlack : kCyan;
            v.pixel(left + x, kTop + y, colour);
        }
}

// ---------------------------------------------------------------------------
// Panels: black inside a white rim and a cyan bevel, with red rivets.

void panelFrame(SpriteView& v) {
    const int w = v.width() - 1, h = v.height() - 1;
    v.box(0, 0, w, h, kBlack);
    v.frame(0, 0, w, h, kWhite);
    v.frame(2, 2, w - 2, h - 2, kCyan);
    v.pixel(0, 0, kBlack);
    v.pixel(w, 0, kBlack);
    v.pixel(0, h, kBlack);
    v.pixel(w, h, kBlack);
}

void drawGameOverPanel(Canvas& canvas, const Images& titleArt) {
    SpriteView v(canvas, SpriteName::gameOverPanel);
    panelFrame(v);
    for (const auto& [rx, ry] : {std::pair{4, 4}, {164, 4}, {4, 29}, {164, 29}}) v.pixel(rx, ry, kRed);
    const std::string_view title = "GAME OVER";
    const int titleWidth = static_cast<int>(title.size()) * 16 - 2;
    boldText(v, (v.width() - titleWidth) / 2, 4, title);
    const int x = (v.width() - textWidth("PRESS SPACE")) / 2;
    v.text(x, 22, "PRESS", kCyan);
    v.text(x + 48, 22, "SPACE", kWhite);
    const PixelArt& penguin = need(titleArt, "small penguin", "title_penguins.txt");
    v.art(x - 20, 19, penguin);
    v.art(x + textWidth("PRESS SPACE") + 11, 19, penguin);
}

// The name entry prints into text row 15 (y 112-119) at columns 19 to 24
// (x 144-191: three letters, the dots between them and the blank after the
// last), relative to the panel's place at (68, 87): x 76-123, y 25-32.
constexpr int kNameX1 = 144 - 68, kNameX2 = 191 - 68, kNameY1 = 112 - 87, kNameY2 = 119 - 87;

void drawHiScorePanel(Canvas& canvas, const Images& panelArt) {
    SpriteView v(canvas, SpriteName::hiScorePanel);
    panelFrame(v);
    const int centre = (kNameX1 + kNameX2 + 1) / 2;
    v.text(centre - 60, 5, "NEW BEST SCORE!", kWhite);
    v.text(centre - 60 + 14 * 8, 5, "!", kRed);
    v.text(centre - 60, 14, "ENTER YOUR NAME", kCyan);
    // The slot the name is typed into: black, framed, sitting on the bevel.
    v.frame(kNameX1 - 2, kNameY1 - 2, kNameX2 + 2, v.height() - 3, kCyan);
    v.box(kNameX1 - 1, kNameY1 - 1, kNameX2 + 1, kNameY2 + 1, kBlack);
    const PixelArt& trophy = need(panelArt, "trophy", "anim_panels.txt");
    v.art(9, 8, trophy);
    v.art(v.width() - 9 - trophy.width, 8, trophy, true);
    for (const auto& [rx, ry] : {std::pair{4, 4}, {189, 4}, {4, 31}, {189, 31}}) v.pixel(rx, ry, kRed);
    // The name is printed onto black cells; a stray pixel there would show
    // beside the letters, so it is a build failure.
    for (int y = kNameY1; y <= kNameY2; ++y)
        for (int x = kNameX1; x <= kNameX2; ++x)
            if (v.at(x, y) != kBlack) throw std::runtime_error("hiScorePanel: the name's cells are not black");
}

// The quit dialog is XOR-drawn over black, so it shows exactly as drawn.
void drawQuitDialog(Canvas& canvas) {
    SpriteView v(canvas, SpriteName::quitDialog);
    panelFrame(v);
    const int x = (v.width() - textWidth("QUIT?")) / 2;
    v.text(x, 5, "QUIT", kWhite);
    v.text(x + 32, 5, "?", kRed);
    // Two red key caps with a white highlight edge.
    for (const auto& [kx, letter] : {std::pair{9, "Y"}, {35, "N"}}) {
        v.box(kx, 14, kx + 10, 22, kRed);
        v.box(kx, 14, kx + 10, 14, kWhite);
        v.box(kx, 14, kx, 22, kWhite);
        v.text(kx + 2, 15, letter, kWhite);
    }
    v.text(24, 15, "/", kCyan);
}

}  // namespace

void drawAnimationParts(Canvas& canvas, const ArtContext& context) {
    const Images jackpotArt = loadArtFile(context.folder / "anim_jackpot.txt");
    const Images sevensArt = loadArtFile(context.folder / "anim_sevens.txt");
    const Images iconArt = loadArtFile(context.folder / "anim_icons.txt");
    const Images panelArt = loadArtFile(context.folder / "anim_panels.txt");
    const Images titleArt = loadArtFile(context.folder / "title_penguins.txt");

    constexpr SpriteName kJackpot[14] = {
        SpriteName::jackpotFrame1,  SpriteName::jackpotFrame2,  SpriteName::jackpotFrame3,  SpriteName::jackpotFrame4,
        SpriteName::jackpotFrame5,  SpriteName::jackpotFrame6,  SpriteName::jackpotFrame7,  SpriteName::jackpotFrame8,
        SpriteName::jackpotFrame9,  SpriteName::jackpotFrame10, SpriteName::jackpotFrame11, SpriteName::jackpotFrame12,
        SpriteName::jackpotFrame13, SpriteName::jackpotFrame14};
    for (int i = 0; i < 14; ++i) drawJackpotFrame(canvas, kJackpot[i], i + 1, jackpotArt);

    constexpr SpriteName kSevens[7] = {SpriteName::sevensFrame1, SpriteName::sevensFrame2, SpriteName::sevensFrame3,
                                       SpriteName::sevensFrame4, SpriteName::sevensFrame5, SpriteName::sevensFrame6,
                                       SpriteName::sevensFrame7};
    const PixelArt& seven = need(sevensArt, "seven", "anim_sevens.txt");
    for (int i = 0; i < 7; ++i) drawSevensFrame(canvas, kSevens[i], i + 1, seven);

    drawGameOverPanel(canvas, titleArt);
    drawHiScorePanel(canvas, panelArt);
    drawQuitDialog(canvas);
    canvas.placeSprite(SpriteName::soundIconOnTitle, need(iconArt, "sound on title", "anim_icons.txt"));
    canvas.placeSprite(SpriteName::soundIconOffTitle, need(iconArt, "sound off title", "anim_icons.txt"));
}

}  // namespace glacius::art
