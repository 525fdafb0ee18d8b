// "pingtitl.pix", the title screen: the GLACIUS logo in ice over an aurora,
// a polar night with snowy mountains, the sea with icebergs, penguins on the
// ice shelf beside the base, and the console strip at the bottom with the
// key hints and the best score.
//
// What the game draws over it, and what the picture keeps for that:
//   - the quit dialog is XOR-drawn at (132,86)-(186,112): that patch of sky
//     is black (no star, no aurora, mountains low beneath it);
//   - the best score's digit sprites land at x 101-157, y 192-199 and the
//     best name is printed from (184,192), up to 7 characters: both on the
//     black console strip, after the labels "BEST SCORE" and "BY";
//   - the sound indicator at (245,11) starts as soundIconOnTitle, copied
//     from the move sheet, beside its label "F10 SOUND".
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures.h"

namespace glacius::art {

namespace {

using Images = std::map<std::string, PixelArt>;

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

bool bayer(int x, int y, int level) { return kBayer[y & 3][x & 3] < level; }

const PixelArt& need(const Images& images, const std::string& name, std::string_view file) {
    const auto found = images.find(name);
    if (found == images.end()) throw std::runtime_error(std::string(file) + ": no image named " + name);
    return found->second;
}

void artMirrored(Canvas& canvas, int x, int y, const PixelArt& image) {
    for (int ay = 0; ay < image.height; ++ay)
        for (int ax = 0; ax < image.width; ++ax)
            if (const int c = image.at(image.width - 1 - ax, ay); c != PixelArt::kTransparent)
                canvas.pixel(x + ax, y + ay, c);
}

// Areas the game draws over; kept clear of stars and aurora.
constexpr int kQuitX1 = 132, kQuitY1 = 86, kQuitX2 = 186, kQuitY2 = 112;

bool nearQuitArea(int x, int y) { return x >= kQuitX1 - 3 && x <= kQuitX2 + 3 && y >= kQuitY1 - 3 && y <= kQuitY2 + 3; }

// ---------------------------------------------------------------------------
// The sky.

void drawStars(Canvas& canvas) {
    unsigned state = 0x2545F491u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int i = 0; i < 230; ++i) {
        const int x = static_cast<int>(next() % 320u);
        const int y = static_cast<int>(next() % 118u);
        const unsigned kind = next() % 16u;
        if (nearQuitArea(x, y)) continue;
        if (kind == 0 && x > 0 && x < 319 && y > 0) {
            // A bright star: a small cross.
            canvas.pixel(x, y, kWhite);
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                canvas.pixel(x + dx, y + dy, kCyan);
        } else {
            canvas.pixel(x, y, kind < 9 ? kCyan : kWhite);
        }
    }
}

void drawMoon(Canvas& canvas) {
    const int cx = 22, cy = 14, r = 8;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const bool in = x * x + y * y <= r * r + r / 2;
            const bool bite = (x - 4) * (x - 4) + (y + 2) * (y + 2) <= r * r - 4;
            if (!in || bite) continue;
            const bool rim = (x - 4) * (x - 4) + (y + 2) * (y + 2) <= r * r + 8;
            canvas.pixel(cx + x, cy + y, rim ? kCyan : kWhite);
        }
}

// Curtains of light behind the logo: cyan rays dithered into black,
// brightest at their lower hems, the hem swaying along the sky.
void drawAurora(Canvas& canvas) {
    for (int x = 0; x < 320; ++x) {
        const double s = std::sin(x / 29.0) * 7.0 + std::sin(x / 11.0 + 1.0) * 3.0;
        const int hem = 68 + static_cast<int>(std::lround(s));
        const int height = 30 + static_cast<int>(std::lround(std::sin(x / 17.0 + 2.0) * 8.0));
        // Rays: the curtain's folds, bright and dim by turns.
        const double ray = 0.5 + 0.5 * std::sin(x / 3.7) * std::sin(x / 13.0 + 0.5);
        for (int y = hem - height; y <= hem; ++y) {
            if (y < 0 || nearQuitArea(x, y)) continue;
            const double rise = double(y - (hem - height)) / height;  // 0 at the top, 1 at the hem
            const int level = static_cast<int>(std::lround(ray * rise * rise * 10.0));
            if (bayer(x, y, level)) canvas.pixel(x, y, kCyan);
        }
        if (ray > 0.8) canvas.pixel(x, hem, kWhite);  // the hem glows where the folds are brightest
    }
}

// ---------------------------------------------------------------------------
// The logo: the letter masks doubled with edge smoothing, ice faces shaded
// from white down to cyan with a bevel, a red depth, snow on the tops and
// icicles hanging below.

void drawLogo(Canvas& canvas, const Images& letters) {
    constexpr std::string_view kWord = "GLACIUS";
    constexpr int kGap = 4, kDepth = 3, kTop = 25;
    std::vector<Mask> big;
    int width = 0;
    for (const char c : kWord) {
        const PixelArt& m = need(letters, std::string(1, c), "title_logo.txt");
        Mask mask(size_t(m.height), std::vector<bool>(size_t(m.width), false));
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) mask[size_t(y)][size_t(x)] = m.at(x, y) == kWhite;
        big.push_back(smoothDouble(mask));
        width += static_cast<int>(big.back()[0].size()) + kGap;
    }
    width -= kGap;
    const int height = static_cast<int>(big[0].size());
    const int left = (320 - width - kDepth) / 2;

    // One mask for the whole word, with room around it for depth and outline.
    const int mw = width + kDepth + 4, mh = height + kDepth + 4;
    std::vector<int> cell(size_t(mw * mh), 0);  // 0 sky, 1 face, 2 depth
    const auto at = [&](int x, int y) -> int& { return cell[size_t(y * mw + x)]; };
    const auto get = [&](int x, int y) { return x < 0 || y < 0 || x >= mw || y >= mh ? 0 : at(x, y); };
    int pen = 2;
    for (const Mask& m : big) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < static_cast<int>(m[0].size()); ++x)
                if (m[size_t(y)][size_t(x)]) at(pen + x, 2 + y) = 1;
        pen += static_cast<int>(m[0].size()) + kGap;
    }
    for (int d = 1; d <= kDepth; ++d)
        for (int y = mh - 1; y >= 0; --y)
            for (int x = mw - 1; x >= 0; --x)
                if (get(x - d, y - d) == 1 && at(x, y) == 0) at(x, y) = 2;

    const int ox = left - 2, oy = kTop - 2;
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            const int px = ox + x, py = oy + y;
            const int c = at(x, y);
            if (c == 0) {
                bool touches = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) touches = touches || get(x + dx, y + dy) != 0;
                if (touches) canvas.pixel(px, py, kBlack);
                continue;
            }
            if (c == 2) {
                canvas.pixel(px, py, kRed);  // the depth
                continue;
            }
            const int ly = y - 2;
            const bool edgeTopLeft = get(x - 1, y) != 1 || get(x, y - 1) != 1;
            const bool edgeBottomRight = get(x + 1, y) != 1 || get(x, y + 1) != 1;
            // Ice: white above, cyan below, a checkered seam between, like
            // the sky mirrored in a polished block.
            int colour = kCyan;
            if (ly < height / 2 - 2)
                colour = kWhite;
            else if (ly < height / 2 + 2)
                colour = ((px + py) & 1) == 0 ? kWhite : kCyan;
            else if (ly >= height - 5 && edgeBottomRight)
                colour = kWhite;  // light caught on the lower rim
            if (edgeTopLeft) colour = kWhite;
            if (edgeBottomRight && ly < height / 2) colour = kCyan;
            canvas.pixel(px, py, colour);
        }

    // Snow lying on the top edges of the letters, in soft heaps.
    for (int x = 1; x < mw - 1; ++x)
        for (int y = 1; y < mh; ++y) {
            if (at(x, y) != 1 || get(x, y - 1) != 0) continue;
            if (get(x - 1, y) == 1 && get(x + 1, y) == 1 && (x * 5 % 13) < 6) canvas.pixel(ox + x, oy + y - 1, kWhite);
        }

    // Icicles below the lowest edges of the depth.
    for (int x = 2; x < mw - 2; ++x)
        for (int y = 1; y < mh - 1; ++y) {
            if (at(x, y) != 2 || get(x, y + 1) != 0) continue;
            const int k = (x * 7 + y * 3) % 9;
            if (k > 2 || get(x - 1, y) == 0 || get(x + 1, y) == 0) continue;
            const int length = 2 + (x * 13 % 5);
            for (int i = 1; i <= length; ++i) canvas.pixel(ox + x, oy + y + i, i == 1 ? kWhite : kCyan);
            canvas.pixel(ox + x, oy + y + length + 1, kBlack);
        }
}

// ---------------------------------------------------------------------------
// The land and the sea.

constexpr int kHorizon = 118;

// Fills a mountain range whose ridge runs through `points` (x, y) down to the
// horizon: snow in the light on the slopes facing left, cyan dithered shade
// on the slopes facing right, fading into haze near the foot.
void drawRange(Canvas& canvas, const std::vector<std::pair<int, int>>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [x1, y1] = points[i];
        const auto [x2, y2] = points[i + 1];
        const bool shade = y2 > y1;
        for (int x = x1; x <= x2; ++x) {
            const int ridge = y1 + (y2 - y1) * (x - x1) / std::max(1, x2 - x1);
            for (int y = ridge; y < kHorizon; ++y) {
                const int depth = y - ridge;
                const int haze = std::clamp((y - (kHorizon - 14)) * 16 / 14, 0, 16);
                int colour = kWhite;
                if (shade) colour = bayer(x, y, 11 + depth / 4) ? kCyan : kWhite;
                if (depth > 2 && haze > 0 && bayer(x, y, haze)) colour = kCyan;
                if (depth == 0) colour = shade ? kCyan : kWhite;
                canvas.pixel(x, y, colour);
            }
        }
    }
}

void drawMountains(Canvas& canvas) {
    drawRange(canvas, {{0, 96}, {14, 90}, {30, 99}, {52, 82}, {66, 92}, {74, 88}, {96, 104}, {118, 110}, {130, 116}});
    drawRange(canvas,
              {{189, 117}, {204, 108}, {220, 96}, {236, 104}, {252, 84}, {270, 97}, {284, 92}, {302, 102}, {319, 94}});
    // Low hummocks far away under the patch kept for the dialog.
    drawRange(canvas, {{128, 117}, {146, 114}, {160, 116}, {176, 114}, {190, 117}});
}

void drawSea(Canvas& canvas) {
    canvas.box(0, kHorizon, 319, kHorizon, kBlack);
    for (int y = kHorizon + 1; y < 152; ++y) {
        const int near = y - kHorizon;  // rows from the horizon
        // Ripples: black dashes on every third row, short and close far
        // away, long and wide apart near the shore.
        const bool rippleRow = near % 3 == 1 || (near < 6 && near % 2 == 1);
        const int period = 6 + near / 3;
        const int length = 2 + near / 10;
        const int offset = (y * 5) % period;
        for (int x = 0; x < 320; ++x) {
            const bool black = rippleRow && ((x + offset) % period) < length;
            canvas.pixel(x, y, black ? kBlack : kCyan);
        }
    }
}

// An iceberg: a polygon of ridge points above the water line `water`, lit on
// the left, its underwater foot a band of white ripples.
void drawIceberg(Canvas& canvas, const std::vector<std::pair<int, int>>& points, int water) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [x1, y1] = points[i];
        const auto [x2, y2] = points[i + 1];
        for (int x = x1; x <= x2; ++x) {
            const int ridge = y1 + (y2 - y1) * (x - x1) / std::max(1, x2 - x1);
            for (int y = ridge; y <= water; ++y) {
                int colour = kWhite;
                if (y2 > y1) colour = bayer(x, y, 9) ? kCyan : kWhite;
                if (y == water) colour = kCyan;
                canvas.pixel(x, y, colour);
            }
            if (((x + water) & 1) == 0) canvas.pixel(x, water + 2, kWhite);
            if (x > x1 + 2 && x < x2 - 2 && ((x + water) % 3) == 0) canvas.pixel(x, water + 4, kWhite);
        }
    }
    canvas.pixel(points.front().first, water + 1, kBlack);
}

int shelfEdge(int x) {
    return 147 + static_cast<int>(std::lround(std::sin(x / 19.0) * 3.0 + std::sin(x / 7.0 + 1.0) * 1.5));
}

void drawShelf(Canvas& canvas) {
    for (int x = 0; x < 320; ++x) {
        const int top = shelfEdge(x);
        canvas.pixel(x, top - 1, kBlack);  // the water's shadow under the lip
        for (int y = top; y < 174; ++y) {
            const int below = y - top;
            int colour = kWhite;
            if (below >= 2 && below <= 4) colour = bayer(x, y, 9 - below * 2) ? kCyan : kWhite;  // the lip's shadow
            // Wind ripples in the snow: short cyan strokes.
            if (below > 6 && ((y * 3 + x / 9) % 7 == 0) && ((x + y) % 11) < 5) colour = kCyan;
            // The snow darkens a little towards the front.
            if (y >= 169) colour = bayer(x, y, (y - 168) * 3) ? kCyan : colour;
            canvas.pixel(x, y, colour);
        }
    }
}

// ---------------------------------------------------------------------------
// The base: two red huts with snow on their roofs and lit windows, a white
// radome and a radio mast with a red warning light.

void drawHut(Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.box(x1, y1, x2, y2, kRed);
    canvas.frame(x1, y1, x2, y2, kBlack);
    // Planks.
    for (int y = y1 + 3; y < y2; y += 3) canvas.box(x1 + 1, y, x2 - 1, y, kBlack);
    // The roof: a slab of snow overhanging both walls, cyan underneath.
    canvas.box(x1 - 2, y1 - 3, x2 + 2, y1 - 1, kWhite);
    canvas.box(x1 - 1, y1 - 4, x2 + 1, y1 - 4, kWhite);
    canvas.box(x1 - 2, y1, x2 + 2, y1, kCyan);
    canvas.pixel(x1 - 2, y1 - 3, kCyan);
    canvas.pixel(x2 + 2, y1 - 3, kCyan);
    for (int x = x1 + 2; x < x2; x += 5) canvas.pixel(x, y1 + 1, kWhite);  // little icicles on the eaves
    // Windows lit from inside, and a door.
    for (int wx = x1 + 4; wx + 5 < x2 - 7; wx += 9) {
        canvas.box(wx, y1 + 4, wx + 5, y1 + 8, kBlack);
        canvas.box(wx + 1, y1 + 5, wx + 4, y1 + 7, kWhite);
        canvas.box(wx + 1, y1 + 7, wx + 4, y1 + 7, kCyan);
        canvas.box(wx + 3, y1 + 5, wx + 3, y1 + 7, kCyan);
    }
    canvas.box(x2 - 6, y1 + 5, x2 - 2, y2, kBlack);
    canvas.pixel(x2 - 3, y1 + 10, kCyan);
    // Snow banked against the foot of the walls.
    for (int x = x1 - 2; x <= x2 + 2; ++x)
        if ((x * 3) % 7 < 4) canvas.pixel(x, y2, kWhite);
}

void drawBase(Canvas& canvas) {
    // The radome.
    for (int y = -9; y <= 0; ++y)
        for (int x = -10; x <= 10; ++x) {
            if (x * x + y * y * 1.3 > 100) continue;
            const bool shade = x > 3 || (x > -1 && bayer(x, y, 8));
            canvas.pixel(208 + x, 166 + y, shade ? kCyan : kWhite);
        }
    canvas.ellipse(208, 166, 10, 9, kCyan, false);
    canvas.box(197, 166, 219, 167, kCyan);
    canvas.box(206, 156, 207, 157, kRed);  // the beacon on its crown

    drawHut(canvas, 226, 150, 262, 168);
    drawHut(canvas, 270, 157, 294, 169);

    // The mast with its guy wires and the red light on top.
    const int mx = 306, top = 112, foot = 170;
    for (int y = top; y <= foot; ++y) {
        canvas.pixel(mx, y, kWhite);
        canvas.pixel(mx + 1, y, (y % 4 == 0) ? kWhite : kCyan);
        if (y % 4 == 0) canvas.pixel(mx - 1, y, kCyan);
    }
    canvas.line(mx, top + 12, 296, foot, kCyan);
    canvas.line(mx + 1, top + 12, 318, foot - 2, kCyan);
    canvas.pixel(mx, top - 1, kRed);
    canvas.pixel(mx + 1, top - 1, kRed);
    canvas.pixel(mx, top - 2, kWhite);
    canvas.pixel(mx - 1, top - 1, kRed);
    canvas.pixel(mx + 2, top - 1, kRed);

    // A flag on a pole by the big hut.
    canvas.box(219, 138, 219, 168, kWhite);
    canvas.box(220, 139, 227, 143, kRed);
    canvas.box(220, 144, 224, 144, kRed);
    canvas.pixel(219, 137, kCyan);
}

void drawPenguins(Canvas& canvas, const Images& penguins) {
    const PixelArt& big = need(penguins, "big penguin", "title_penguins.txt");
    const PixelArt& small = need(penguins, "small penguin", "title_penguins.txt");
    // Shadows on the snow first, so the feet stand on something.
    const auto shadow = [&](int x1, int x2, int y) {
        for (int x = x1; x <= x2; ++x) canvas.pixel(x, y, ((x + y) & 1) == 0 ? kCyan : kWhite);
        for (int x = x1 + 2; x <= x2 - 2; ++x) canvas.pixel(x, y, kCyan);
    };
    shadow(28, 48, 170);
    canvas.art(30, 146, big);
    shadow(92, 112, 171);
    artMirrored(canvas, 95, 147, big);
    shadow(58, 70, 166);
    canvas.art(60, 156, small);
    shadow(72, 84, 168);
    canvas.art(74, 158, small);
    // One looks on from the base, and one rides an iceberg.
    shadow(180, 192, 167);
    canvas.art(182, 157, small);
    canvas.art(49, 102, small);
}

// ---------------------------------------------------------------------------
// The console strip at the bottom: key hints as red key caps, the best score.

void keyCap(Canvas& canvas, int x, int y, std::string_view key) {
    const int w = static_cast<int>(key.size()) * 8 - 1;
    canvas.box(x - 2, y - 2, x + w + 1, y + 8, kRed);
    canvas.box(x - 2, y - 2, x + w + 1, y - 2, kWhite);
    canvas.box(x - 2, y - 2, x - 2, y + 8, kWhite);
    canvas.text(x, y, key, kWhite);
}

void drawConsole(Canvas& canvas) {
    canvas.box(0, 174, 319, 199, kBlack);
    canvas.box(0, 174, 319, 174, kCyan);
    struct Hint {
        std::string_view key, action;
    };
    constexpr Hint kHints[] = {{"ENTER", "PLAY"}, {"F", "CREDITS"}, {"ESC", "QUIT"}};
    int width = 0;
    for (const Hint& h : kHints) width += static_cast<int>(h.key.size() + 1 + h.action.size()) * 8 + 4 + 20;
    width -= 20;
    int x = (320 - width) / 2 + 2;
    for (const Hint& h : kHints) {
        keyCap(canvas, x, 178, h.key);
        x += static_cast<int>(h.key.size()) * 8 + 6;
        canvas.text(x, 178, h.action, kCyan);
        x += static_cast<int>(h.action.size()) * 8 + 22;
    }
    for (int dx = 2; dx < 318; dx += 2) canvas.pixel(dx, 189, kCyan);
    canvas.text(8, 192, "BEST SCORE", kWhite);
    canvas.text(164, 192, "BY", kCyan);
    // Snowflakes closing the row on the right, past the longest name.
    for (const int fx : {262, 282, 302}) {
        canvas.pixel(fx, 195, kWhite);
        for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) canvas.pixel(fx + dx, 195 + dy, kCyan);
        for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, 1}, {1, -1}, {-1, 1}})
            canvas.pixel(fx + dx, 195 + dy, kWhite);
    }
}

void drawSoundPlaque(Canvas& canvas, const ArtContext& context) {
    canvas.box(162, 5, 266, 19, kBlack);
    canvas.frame(162, 5, 266, 19, kCyan);
    canvas.box(163, 19, 266, 19, kWhite);
    canvas.box(266, 6, 266, 19, kWhite);
    canvas.pixel(162, 5, kBlack);
    canvas.pixel(266, 19, kBlack);
    canvas.text(166, 9, "F10", kWhite);
    canvas.text(198, 9, "SOUND", kCyan);
    context.copySprite(canvas, SpriteName::soundIconOnTitle, 245, 11);
}

// The picture must leave the game's overdrawn areas as the game expects;
// a mistake here is a build failure, not a broken screen.
void checkBlack(const Canvas& canvas, int x1, int y1, int x2, int y2, std::string_view what) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (canvas.pixelAt(x, y) != kBlack)
                throw std::runtime_error("pingtitl.pix: " + std::string(what) + " is not black at (" +
                                         std::to_string(x) + "," + std::to_string(y) + ")");
}

}  // namespace

void drawTitlePicture(Canvas& canvas, const ArtContext& context) {
    const Images letters = loadArtFile(context.folder / "title_logo.txt");
    const Images penguins = loadArtFile(context.folder / "title_penguins.txt");

    drawStars(canvas);
    drawMoon(canvas);
    drawAurora(canvas);
    drawMountains(canvas);
    drawSea(canvas);
    drawIceberg(canvas, {{40, 118}, {48, 112}, {58, 112}, {64, 106}, {72, 108}, {80, 114}, {92, 121}}, 124);
    drawIceberg(canvas, {{236, 128}, {244, 121}, {252, 122}, {258, 118}, {270, 127}}, 131);
    drawIceberg(canvas, {{150, 135}, {156, 131}, {164, 132}, {172, 136}}, 138);
    drawShelf(canvas);
    drawBase(canvas);
    drawPenguins(canvas, penguins);
    drawLogo(canvas, letters);
    drawSoundPlaque(canvas, context);
    drawConsole(canvas);

    checkBlack(canvas, kQuitX1, kQuitY1, kQuitX2, kQuitY2, "the quit dialog's area");
    checkBlack(canvas, 93, 192, 157, 199, "the best score's digit row");
    checkBlack(canvas, 184, 192, 239, 199, "the best name's place");
}

}  // namespace glacius::art
