// The machine's own sprites on the move sheet: reel digits, the hold cursor,
// the coin, the lever knob, the status and warning panels, the sound icons,
// the score digits, the sixes strips, the fives panels and the banners of
// the bar-full celebration and the story banner wipe.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "machine_look.h"
#include "pictures.h"

namespace glacius::art {

namespace {

using machine::kReelSize;

const SpriteRectangle& rect(SpriteName name) { return spriteRectangle(name); }

// A reel face with its digit: white, shaded light cyan at the top and the
// bottom where the drum turns away, the digit in black (the seven in red)
// with a one-pixel cyan shadow.
void drawReelFace(Canvas& canvas, int x, int y, const PixelArt& glyph, int ink) {
    canvas.box(x, y, x + kReelSize - 1, y + kReelSize - 1, kWhite);
    canvas.box(x, y, x + kReelSize - 1, y, kCyan);
    canvas.dither(x, y + 1, x + kReelSize - 1, y + 1, kWhite, kCyan, 8);
    canvas.dither(x, y + kReelSize - 2, x + kReelSize - 1, y + kReelSize - 2, kWhite, kCyan, 8);
    canvas.box(x, y + kReelSize - 1, x + kReelSize - 1, y + kReelSize - 1, kCyan);
    const int gx0 = x + (kReelSize - glyph.width) / 2;
    const int gy0 = y + (kReelSize - glyph.height) / 2;
    const auto inked = [&](int gx, int gy) {
        return gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height &&
               glyph.at(gx, gy) != PixelArt::kTransparent;
    };
    for (int gy = 0; gy < glyph.height; ++gy)
        for (int gx = 0; gx < glyph.width; ++gx)
            if (inked(gx, gy) && !inked(gx + 1, gy + 1)) canvas.pixel(gx0 + gx + 1, gy0 + gy + 1, kCyan);
    for (int gy = 0; gy < glyph.height; ++gy)
        for (int gx = 0; gx < glyph.width; ++gx)
            if (inked(gx, gy)) canvas.pixel(gx0 + gx, gy0 + gy, ink);
}

int reelInk(int digit) { return digit == 7 ? kRed : kBlack; }

// The hold cursor: a frame exactly as wide as the black ring round a reel
// window, red outside, white in the middle, with white corner studs. Its
// inside is black (colour 0), so the XOR that draws it leaves the digit alone.
void drawHoldCursor(Canvas& canvas) {
    const SpriteRectangle& r = rect(SpriteName::holdCursor);
    canvas.box(r.x1, r.y1, r.x2, r.y2, kBlack);
    canvas.frame(r.x1, r.y1, r.x2, r.y2, kRed);
    canvas.frame(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, kWhite);
    canvas.frame(r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2, kWhite);
    canvas.frame(r.x1 + 3, r.y1 + 3, r.x2 - 3, r.y2 - 3, kRed);
    // Arrow notches in the middle of each side point at the reel.
    const int mx = (r.x1 + r.x2) / 2;
    const int my = (r.y1 + r.y2) / 2;
    for (int d = -1; d <= 1; ++d) {
        canvas.pixel(mx + d, r.y1 + 1, kRed);
        canvas.pixel(mx + d, r.y2 - 1, kRed);
        canvas.pixel(r.x1 + 1, my + d, kRed);
        canvas.pixel(r.x2 - 1, my + d, kRed);
    }
    canvas.pixel(mx, r.y1 + 2, kRed);
    canvas.pixel(mx, r.y2 - 2, kRed);
    canvas.pixel(r.x1 + 2, my, kRed);
    canvas.pixel(r.x2 - 2, my, kRed);
    canvas.box(r.x1 + 4, r.y1 + 4, r.x2 - 4, r.y2 - 4, kBlack);
}

// Small arrows that name the key of a panel line.
void arrowUp(Canvas& canvas, int x, int y, int colour) {
    for (int i = 0; i < 4; ++i) canvas.box(x + 3 - i, y + i, x + 3 + i, y + i, colour);
}
void arrowDown(Canvas& canvas, int x, int y, int colour) {
    for (int i = 0; i < 4; ++i) canvas.box(x + i, y + i, x + 6 - i, y + i, colour);
}

// The status panels beside the knob, lit light cyan. The two text lines sit
// level with the two positions of the knob's ball: the upper line says what
// Space does with the lever raised, the lower one with it lowered.
void drawStatusPanels(Canvas& canvas, const PixelArt& coinIcon) {
    for (const SpriteName name : {SpriteName::statusPanelStart, SpriteName::statusPanelLever,
                                  SpriteName::statusPanelSpin, SpriteName::statusPanelIdle}) {
        const SpriteRectangle& r = rect(name);
        canvas.box(r.x1, r.y1, r.x2, r.y2, kCyan);
    }
    {
        const SpriteRectangle& r = rect(SpriteName::statusPanelStart);
        canvas.text(r.x1 + 3, r.y1 + 1, "COIN", kBlack);
        canvas.art(r.x1 + 37, r.y1 + 1, coinIcon);
        canvas.text(r.x1 + 3, r.y1 + 10, "SPACE", kRed);
    }
    const auto choice = [&](SpriteName name, std::string_view raised, std::string_view lowered) {
        const SpriteRectangle& r = rect(name);
        canvas.text(r.x1 + 3, r.y1 + 1, raised, kBlack);
        canvas.text(r.x1 + 3, r.y1 + 10, lowered, kBlack);
        arrowUp(canvas, r.x1 + 38, r.y1 + 3, kRed);
        arrowDown(canvas, r.x1 + 38, r.y1 + 12, kRed);
    };
    choice(SpriteName::statusPanelLever, "TAKE", "MORE");
    choice(SpriteName::statusPanelSpin, "RISK", "SPIN");
}

// The low-coins warning on the message display: a gamble needs three coins.
// A flashes it in red; B, which stays, is the same words on the lit glass.
void drawLowCoinsPanels(Canvas& canvas, const PixelArt& coinIcon) {
    const auto panel = [&](SpriteName name, int paper, int ink) {
        const SpriteRectangle& r = rect(name);
        canvas.box(r.x1, r.y1, r.x2, r.y2, paper);
        if (paper != kCyan) canvas.frame(r.x1, r.y1, r.x2, r.y2, kBlack);
        canvas.text(r.x1 + 13, r.y1 + 6, "NEED", ink);
        for (int i = 0; i < 3; ++i) canvas.art(r.x1 + 49 + 9 * i, r.y1 + 6, coinIcon);
    };
    panel(SpriteName::lowCoinsPanelA, kRed, kWhite);
    panel(SpriteName::lowCoinsPanelB, kCyan, kBlack);
}

// The loudspeaker of the sound icons: a black button with a cyan bevel, a
// white speaker, and cyan sound waves or a red cross.
void drawSoundIcon(Canvas& canvas, SpriteName name, bool on) {
    const SpriteRectangle& r = rect(name);
    const int x = r.x1, y = r.y1;
    canvas.box(x, y, r.x2, r.y2, kBlack);
    canvas.frame(x, y, r.x2, r.y2, kCyan);
    canvas.box(x + 1, r.y2 - 1, r.x2 - 1, r.y2 - 1, kWhite);  // lower lip catches the light
    canvas.box(x + 4, y + 8, x + 7, y + 12, kWhite);
    for (int i = 0; i < 5; ++i) canvas.box(x + 8 + i, y + 7 - i, x + 8 + i, y + 13 + i, kWhite);
    canvas.box(x + 4, y + 12, x + 7, y + 12, kCyan);  // shade under the magnet
    if (on) {
        for (const int radius : {3, 6, 9}) {
            for (int dy = -radius; dy <= radius; ++dy) {
                const int rx = radius * 2 / 3 + 1;
                const double t = 1.0 - double(dy * dy) / double(radius * radius);
                const int dx = static_cast<int>(rx * std::max(0.0, t) + 0.5);
                if (std::abs(dy) < radius) canvas.pixel(x + 14 + dx, y + 10 + dy, kCyan);
            }
        }
    } else {
        for (int i = 0; i < 7; ++i) {
            canvas.box(x + 15 + i, y + 7 + i, x + 16 + i, y + 7 + i, kRed);
            canvas.box(x + 21 - i, y + 7 + i, x + 22 - i, y + 7 + i, kRed);
        }
    }
}

// The two sixes strips, cut from a scratch copy of the reel bank showing
// three sixes: "off" is exactly what the play screen shows there after a
// 6 6 6, "on" the same with the sixes and the rings lit red.
void drawSixesStrips(Canvas& canvas) {
    Canvas scratch;
    machine::drawReelBank(scratch);
    const SpriteRectangle& six = rect(SpriteName::reelDigit6);  // already on the sheet
    for (const int x : machine::kReelX)
        for (int sy = 0; sy < kReelSize; ++sy)
            for (int sx = 0; sx < kReelSize; ++sx)
                scratch.pixel(x + sx, machine::kReelY + sy, canvas.pixelAt(six.x1 + sx, six.y1 + sy));
    const SpriteRectangle& off = rect(SpriteName::sixesStripOff);
    const SpriteRectangle& on = rect(SpriteName::sixesStripOn);
    for (int sy = 0; sy < off.height(); ++sy) {
        for (int sx = 0; sx < off.width(); ++sx) {
            const int px = machine::kSixesX + sx, py = machine::kSixesY + sy;
            const int c = scratch.pixelAt(px, py);
            canvas.pixel(off.x1 + sx, off.y1 + sy, c);
            const bool inWindow = std::any_of(machine::kReelX.begin(), machine::kReelX.end(), [&](int x) {
                return px >= x && px < x + kReelSize && py >= machine::kReelY;
            });
            const bool inRing =
                std::any_of(
                    machine::kReelX.begin(), machine::kReelX.end(),
                    [&](int x) { return px >= x - machine::kRingWidth && px < x + kReelSize + machine::kRingWidth; }) &&
                !inWindow;
            int lit = c;
            if (inWindow && c == kBlack) lit = kRed;
            if (inWindow && c == kCyan) lit = kWhite;
            if (inRing && c == kBlack) lit = kRed;
            canvas.pixel(on.x1 + sx, on.y1 + sy, lit);
        }
    }
}

// The fives panels: a plaque with three lamps over "555". B is the resting
// look (lamps dark); the right-hand lamp's centre is the cabinet lamp that
// the flicker sparks white now and then.
void drawFivesPanels(Canvas& canvas, const PixelArt& lit, const PixelArt& dark) {
    const auto panel = [&](SpriteName name, bool on) {
        const SpriteRectangle& r = rect(name);
        canvas.box(r.x1, r.y1, r.x2, r.y2, on ? kRed : kWhite);
        canvas.frame(r.x1, r.y1, r.x2, r.y2, kBlack);
        if (!on) canvas.box(r.x1 + 1, r.y2 - 1, r.x2 - 1, r.y2 - 1, kCyan);
        for (const int cx : {6, 14, 22}) canvas.art(r.x1 + cx - 2, r.y1 + 3, on ? lit : dark);
        canvas.text(r.x1 + 3, r.y1 + 8, "555", on ? kWhite : kBlack);
    };
    panel(SpriteName::panelA, true);
    panel(SpriteName::panelB, false);
}

// The bar-full banners, flashed in turn on the message display.
void drawBarFullBanners(Canvas& canvas) {
    const auto banner = [&](SpriteName name, int paper, int ink) {
        const SpriteRectangle& r = rect(name);
        canvas.box(r.x1, r.y1, r.x2, r.y2, paper);
        canvas.text(r.x1 + 2, r.y1 + 1, "1000000", ink);
    };
    banner(SpriteName::barFullBannerA, kRed, kWhite);
    banner(SpriteName::barFullBannerB, kWhite, kRed);
}

// The story banner: the third telling of a story finds nothing left to tell.
void drawStoryBanner(Canvas& canvas) {
    const SpriteRectangle& r = rect(SpriteName::storyBanner);
    canvas.box(r.x1, r.y1, r.x2, r.y2, kRed);
    canvas.frame(r.x1, r.y1, r.x2, r.y2, kBlack);
    canvas.box(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y1 + 1, kWhite);
    constexpr std::string_view kWords = "THE END";
    machine::bigText(canvas, r.x1 + (r.width() - machine::bigTextWidth(kWords, false)) / 2, r.y1 + 2, kWords, false);
}

}  // namespace

void drawMachineParts(Canvas& canvas, const ArtContext& context) {
    const auto digits = loadArtFile(context.folder / "machine_digits.txt");
    const auto parts = loadArtFile(context.folder / "machine_parts.txt");
    const auto image = [](const auto& images, const std::string& name) -> const PixelArt& {
        const auto found = images.find(name);
        if (found == images.end()) throw std::runtime_error("machine art has no image " + name);
        return found->second;
    };

    constexpr SpriteName kReelDigits[] = {SpriteName::reelDigit0, SpriteName::reelDigit1, SpriteName::reelDigit2,
                                          SpriteName::reelDigit3, SpriteName::reelDigit4, SpriteName::reelDigit5,
                                          SpriteName::reelDigit6, SpriteName::reelDigit7, SpriteName::reelDigit8,
                                          SpriteName::reelDigit9};
    constexpr SpriteName kScoreDigits[] = {SpriteName::scoreDigit0, SpriteName::scoreDigit1, SpriteName::scoreDigit2,
                                           SpriteName::scoreDigit3, SpriteName::scoreDigit4, SpriteName::scoreDigit5,
                                           SpriteName::scoreDigit6, SpriteName::scoreDigit7, SpriteName::scoreDigit8,
                                           SpriteName::scoreDigit9};
    for (int d = 0; d < 10; ++d) {
        const SpriteRectangle& r = rect(kReelDigits[d]);
        drawReelFace(canvas, r.x1, r.y1, image(digits, "reelGlyph" + std::to_string(d)), reelInk(d));
        canvas.placeSprite(kScoreDigits[d], image(digits, "scoreDigit" + std::to_string(d)));
    }

    drawHoldCursor(canvas);
    canvas.placeSprite(SpriteName::coin, image(parts, "coin"));
    canvas.placeSprite(SpriteName::leverKnob, image(parts, "leverKnob"));
    drawStatusPanels(canvas, image(parts, "coinIcon"));
    drawLowCoinsPanels(canvas, image(parts, "coinIcon"));
    drawSoundIcon(canvas, SpriteName::soundIconOn, true);
    drawSoundIcon(canvas, SpriteName::soundIconOff, false);
    drawSixesStrips(canvas);
    drawFivesPanels(canvas, image(parts, "lampLit"), image(parts, "lampDark"));
    drawBarFullBanners(canvas);
    drawStoryBanner(canvas);
}

}  // namespace glacius::art
