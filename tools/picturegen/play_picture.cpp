// "pingplay.pix": the slot machine under the polar night.
//
// The top of the screen is the night sky over the cabinet: the score
// counter, the bonus bar's ice track and the coin tray. Below stands the
// cabinet: the sevens display, the lit message display, the lever slot and
// status display, the jackpot display, a window onto the bay with the base,
// the reel bank, a row of lamps, the fives plaque, the pay card and the
// sound button.
//
// Every place the game draws over is laid out so that whatever it leaves
// looks like part of the machine; the comments at each part say how.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "machine_look.h"
#include "pictures.h"

namespace glacius::art {

namespace {

// A tiny fixed sequence for star fields, so the picture is the same on every build.
struct Scatter {
    std::uint32_t state;
    int next(int limit) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(limit));
    }
};

// Outlines a region in black: every pixel of the box (x1,y1)-(x2,y2) that is
// outside the region but touches it.
void outlineRegion(Canvas& canvas, int x1, int y1, int x2, int y2, const std::function<bool(int, int)>& inside) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (inside(x, y)) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touches = touches || inside(x + dx, y + dy);
            if (touches) canvas.pixel(x, y, kBlack);
        }
    }
}

// ---- The sky: score, bonus bar and coin tray -------------------------------

void drawSky(Canvas& canvas) {
    canvas.box(0, 0, 319, 42, kBlack);
    // A band of aurora over the right half, dithered into the dark.
    for (int x = 142; x < 320; ++x) {
        const int crest = 3 + (x / 9 % 3 == 0 ? 1 : 0) + ((x / 23) % 2);
        for (int y = 0; y <= 12; ++y) {
            const int distance = std::abs(y - crest);
            const int level = std::max(0, 7 - 2 * distance - (x < 170 ? (170 - x) / 5 : 0));
            constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            if (kBayer[y & 3][x & 3] < level) canvas.pixel(x, y, kCyan);
        }
    }
    // Stars, kept off the displays, the track and the tray.
    Scatter scatter{1990};
    for (int i = 0; i < 70; ++i) {
        const int x = scatter.next(320), y = scatter.next(43);
        const bool busy = (y >= 15 && y <= 29) || (y >= 29 && x >= 66) || (x >= 14 && x <= 142 && y <= 11) ||
                          (x >= 14 && x <= 66 && y >= 30) || (x >= 228 && y >= 8 && y <= 18) ||
                          (x >= 146 && x <= 206 && y <= 11);
        if (busy || canvas.pixelAt(x, y) != kBlack) continue;
        canvas.pixel(x, y, i % 5 == 0 ? kCyan : kWhite);
    }
    canvas.pixel(300, 36, kBlack);  // no star inside the tray's frame line
}

// The score counter: black inside x 65..136, y 1..8, where the digits land
// at x 73..129 (the first cell stays dark, as the number's leading blank).
void drawScore(Canvas& canvas) {
    canvas.text(18, 1, "SCORE", kCyan);
    canvas.text(17, 1, "SCORE", kWhite);
    canvas.frame(64, 0, 137, 9, kCyan);
    canvas.box(65, 1, 136, 8, kBlack);
}

// The bonus bar: a lane of ice from x 2 to 291 on which a penguin toboggans
// towards the finish flag. The stamp cut at (2,20)-(21,25) is the penguin on
// the lane at its start, with plain lane in its leftmost column: each stamp
// one pixel further right leaves only that plain column behind, so the
// penguin slides along and the lane it left is clean ice again. After the
// bar is full the game restores only the finish end and stamps the penguin
// back at the start, and the lane between is plain ice, as on entry.
void drawBonusBar(Canvas& canvas, const PixelArt& penguin) {
    using machine::kTrackColumn;
    using machine::kTrackY;
    constexpr int kFirst = 2, kLast = 291;  // stamps reach x 272 + 19 at most
    for (int x = kFirst; x <= kLast; ++x)
        for (int row = 0; row < 6; ++row) canvas.pixel(x, kTrackY + row, kTrackColumn[static_cast<std::size_t>(row)]);
    // Lips of the lane: a shadow line under it; the start post and the end post.
    canvas.box(0, 18, 1, 27, kRed);
    canvas.box(0, 18, 0, 27, kWhite);
    canvas.box(292, 18, 293, 27, kRed);
    canvas.box(293, 18, 293, 27, kWhite);
    // Distance poles above the lane, every 20 pixels, taller every 60.
    for (int x = 22; x < 262; x += 20) {
        const int top = (x - 2) % 60 == 0 ? 16 : 17;
        canvas.box(x, top, x, 18, (x - 2) % 60 == 0 ? kWhite : kCyan);
    }
    // The finish: a chequered line across the lane at x 278..281 (beyond the
    // reach of any stamp before the bar is full), the prize over the end of
    // the lane and a red flag on the end post.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) canvas.pixel(278 + x, kTrackY + y, ((x / 2) + (y / 2)) % 2 == 0 ? kBlack : kWhite);
    canvas.text(236, 9, "1000000", kRed);
    canvas.box(294, 8, 294, 17, kWhite);
    canvas.box(295, 8, 301, 12, kRed);
    canvas.box(295, 13, 298, 13, kRed);
    canvas.box(295, 8, 301, 8, kWhite);
    // The penguin at the start, with a spray of snow behind it.
    canvas.art(kFirst + 4, kTrackY, penguin);
    for (const auto& [dx, dy] : {std::pair{1, 3}, {2, 2}, {3, 4}, {1, 4}, {3, 1}})
        canvas.pixel(kFirst + dx, kTrackY + dy, kWhite);
}

// The coin tray: black inside, so an XOR of the coin blanks a slot cleanly;
// all 25 coins are in it, copied from the sheet.
void drawCoinTray(Canvas& canvas, const ArtContext& context) {
    canvas.text(18, 33, "COINS", kCyan);
    canvas.text(17, 32, "COINS", kWhite);
    canvas.frame(69, 31, 320, 41, kCyan);
    canvas.box(70, 32, 319, 40, kBlack);
    for (int x = 72; x <= 312; x += 10) {
        context.copySprite(canvas, SpriteName::coin, x, 33);
        if (x < 312) canvas.pixel(x + 8, 36, kCyan);  // slot dividers between the coins
    }
}

// ---- The cabinet --------------------------------------------------------

void drawCabinet(Canvas& canvas) {
    canvas.box(0, 43, 319, 199, kWhite);
    canvas.box(0, 43, 319, 43, kBlack);
    canvas.box(0, 44, 319, 44, kCyan);
    // Rounded shading at the sides and the foot of the cabinet.
    canvas.dither(0, 45, 3, 199, kWhite, kCyan, 10);
    canvas.dither(4, 45, 6, 199, kWhite, kCyan, 4);
    canvas.dither(316, 45, 319, 176, kWhite, kCyan, 10);
    canvas.dither(313, 45, 315, 176, kWhite, kCyan, 4);
    canvas.dither(0, 186, 319, 192, kWhite, kCyan, 3);
    canvas.dither(0, 193, 319, 199, kWhite, kCyan, 7);
    // The seam between the upper and the lower door.
    canvas.box(8, 133, 311, 133, kBlack);
    canvas.box(8, 134, 311, 134, kCyan);
}

// The sevens display: black, showing the last frame of the sevens animation,
// which is what that animation leaves there.
void drawSevensDisplay(Canvas& canvas, const ArtContext& context) {
    // The frames bring their own cyan bevel; the cabinet gives the black rim.
    canvas.frame(49, 66, 70, 87, kBlack);
    canvas.frame(48, 65, 71, 88, kCyan);
    canvas.text(49, 55, "777", kBlack);
    canvas.text(48, 54, "777", kRed);
    context.copySprite(canvas, SpriteName::sevensFrame7, 50, 67);
}

// The message display: lit glass, light cyan inside x 111..206, y 50..72.
// Its resting look is the plain lit glass, which is what the banner wipe
// leaves in x 111..206, y 50..66, and what the idle panel brings back after
// the bar-full banner (x 132..190, y 55..72). The low-coins and story
// messages are drawn on the same glass.
void drawMessageDisplay(Canvas& canvas) {
    canvas.box(111, 50, 206, 72, kCyan);
    canvas.frame(110, 49, 207, 73, kBlack);
    canvas.frame(109, 48, 208, 74, kCyan);
    canvas.box(109, 48, 208, 48, kWhite);
    canvas.box(109, 74, 208, 74, kCyan);
    canvas.dither(110, 75, 209, 76, kWhite, kCyan, 6);
}

// The lever slot and the status display: one lit region, the slot
// x 238..247, y 49..78 and the display x 238..296, y 55..72. The knob's own
// rows above and below its ball are plain slot, and the idle panel is plain
// lit glass, so the knob at either height, or blanked by the idle panel,
// leaves nothing but slot and glass behind.
bool inStatusArea(int x, int y) {
    return (x >= 238 && x <= 247 && y >= 49 && y <= 78) || (x >= 238 && x <= 296 && y >= 55 && y <= 72);
}

void drawStatusArea(Canvas& canvas, const ArtContext& context) {
    for (int y = 49; y <= 78; ++y)
        for (int x = 238; x <= 296; ++x)
            if (inStatusArea(x, y)) canvas.pixel(x, y, kCyan);
    context.copySprite(canvas, SpriteName::statusPanelIdle, 238, 55);
    outlineRegion(canvas, 236, 47, 298, 80, inStatusArea);
    // A white highlight along the top of the display and a "LEVER" plate.
    canvas.box(249, 53, 297, 53, kCyan);
    canvas.text(252, 44, "LEVER", kBlack);
    canvas.box(298, 55, 298, 74, kCyan);
    canvas.box(249, 74, 298, 74, kCyan);
}

// The jackpot display, showing the first jackpot frame, which the jackpot
// animation leaves there. The lever slot runs down into its top-right
// corner: the lowered knob's bottom rows reach y 78 there.
void drawJackpotDisplay(Canvas& canvas, const ArtContext& context) {
    canvas.frame(218, 76, 243, 116, kBlack);
    canvas.frame(217, 75, 244, 117, kCyan);
    context.copySprite(canvas, SpriteName::jackpotFrame1, 219, 77);
    canvas.text(220, 120, "999", kBlack);
    canvas.text(219, 119, "999", kRed);
    // The slot's end, lit, over the display's frame.
    // The slot's end, lit, meeting the display's own bevel; the lowered
    // knob's last two rows repeat the display's corner.
    canvas.box(238, 73, 247, 76, kCyan);
    canvas.box(243, 77, 247, 78, kCyan);
    canvas.box(248, 73, 248, 79, kBlack);
    canvas.box(243, 79, 248, 79, kBlack);
    canvas.box(249, 74, 249, 80, kCyan);
    canvas.box(245, 80, 249, 80, kCyan);
}

// ---- The window onto the bay ----------------------------------------------

// A penguin standing, facing left or right: black back, white belly, red
// beak and feet, outlined in cyan against the dark.
void drawPenguin(Canvas& canvas, int x, int y, bool facingRight, bool outline) {
    // x, y: top of the head's centre; about 7 wide and 12 tall.
    const int dir = facingRight ? 1 : -1;
    if (outline) {
        canvas.ellipse(x, y + 7, 4, 5, kCyan, true);
        canvas.ellipse(x, y + 2, 3, 3, kCyan, true);
    }
    canvas.ellipse(x, y + 7, 3, 4, kBlack, true);
    canvas.ellipse(x, y + 2, 2, 2, kBlack, true);
    canvas.ellipse(x + dir, y + 8, 1, 3, kWhite, true);
    canvas.pixel(x + dir * 3, y + 2, kRed);
    canvas.pixel(x + dir * 1, y + 1, kWhite);
    canvas.box(x - 2, y + 12, x - 1, y + 12, kRed);
    canvas.box(x + 1, y + 12, x + 2, y + 12, kRed);
}

// A red hut of the base with snow on its roof.
void drawHut(Canvas& canvas, int x, int y, int width) {
    canvas.box(x, y, x + width - 1, y + 7, kRed);
    canvas.frame(x, y, x + width - 1, y + 7, kBlack);
    canvas.box(x - 1, y - 2, x + width, y, kWhite);
    canvas.box(x, y - 3, x + width - 1, y - 3, kWhite);
    canvas.box(x + 2, y + 3, x + 4, y + 4, kWhite);                  // a lit window
    canvas.box(x + width - 4, y + 3, x + width - 3, y + 7, kBlack);  // the door
}

void drawBayWindow(Canvas& canvas) {
    constexpr int x1 = 78, y1 = 81, x2 = 210, y2 = 129;
    canvas.frame(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kBlack);
    canvas.frame(x1 - 1, y1 - 1, x2 + 1, y2 + 1, kCyan);
    canvas.box(x1, y1, x2, y2, kBlack);
    // Aurora over the night sky.
    for (int x = x1; x <= x2; ++x) {
        const int crest = y1 + 5 + (x % 40 < 20 ? (x % 20) / 5 : 4 - (x % 20) / 5);
        for (int y = y1; y < y1 + 16; ++y) {
            const int level = std::max(0, 9 - 3 * std::abs(y - crest));
            constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            if (kBayer[y & 3][x & 3] < level) canvas.pixel(x, y, kCyan);
        }
    }
    Scatter scatter{77};
    for (int i = 0; i < 30; ++i) {
        const int x = x1 + scatter.next(x2 - x1 + 1), y = y1 + scatter.next(20);
        if (canvas.pixelAt(x, y) == kBlack) canvas.pixel(x, y, kWhite);
    }
    // Ice mountains across the bay.
    const auto mountain = [&](int peak, int top, int half) {
        for (int y = top; y <= 104; ++y) {
            const int spread = (y - top) * half / (104 - top);
            for (int x = peak - spread; x <= peak + spread; ++x) {
                if (x < x1 || x > x2) continue;
                const bool sunny = x <= peak - (y - top) / 3;
                canvas.pixel(x, y, sunny ? kWhite : ((x + y) % 2 == 0 ? kCyan : kWhite));
            }
        }
    };
    mountain(110, 92, 22);
    mountain(136, 88, 26);
    mountain(170, 95, 20);
    mountain(198, 91, 18);
    // The sea: cyan with black ripples.
    canvas.box(x1, 105, x2, 116, kCyan);
    for (int y = 106; y <= 116; y += 2)
        for (int x = x1 + (y % 4 == 0 ? 0 : 3); x <= x2; x += 7) canvas.box(x, y, x + 2 - (y > 110 ? 0 : 1), y, kBlack);
    // An iceberg afloat.
    for (int y = 0; y < 7; ++y) canvas.box(176 - y, 99 + y, 184 + y / 2, 99 + y, y < 3 ? kWhite : kWhite);
    canvas.box(171, 106, 188, 107, kWhite);
    canvas.dither(180, 101, 188, 107, kWhite, kCyan, 8);
    // The far whalers' ship, small and black on the sea.
    canvas.box(92, 103, 103, 105, kBlack);
    canvas.box(94, 101, 101, 102, kBlack);
    canvas.box(97, 95, 97, 100, kBlack);
    canvas.pixel(98, 96, kRed);
    // The shelf ice in front, white with cyan shading.
    for (int x = x1; x <= x2; ++x) {
        const int top = 117 + (x % 30 < 15 ? (x % 15) / 6 : 2 - (x % 15) / 6);
        canvas.box(x, top, x, y2, kWhite);
        canvas.pixel(x, top, kCyan);
    }
    canvas.dither(x1, 125, x2, y2, kWhite, kCyan, 5);
    // The base: two huts and a radio mast.
    drawHut(canvas, 84, 113, 14);
    drawHut(canvas, 101, 115, 10);
    canvas.box(116, 96, 116, 120, kBlack);
    canvas.line(116, 98, 112, 120, kBlack);
    canvas.line(116, 98, 120, 120, kBlack);
    canvas.pixel(116, 95, kRed);
    // Penguins on the ice.
    drawPenguin(canvas, 148, 112, false, true);
    drawPenguin(canvas, 160, 114, false, true);
    drawPenguin(canvas, 191, 110, true, true);
}

// ---- The lower door --------------------------------------------------------

// The row of lamps under the window. The lamp at (157,142) is the one the
// flicker blinks dark; its neighbours stay lit.
void drawLampRow(Canvas& canvas) {
    canvas.box(150, 138, 212, 146, kBlack);
    canvas.frame(149, 137, 213, 147, kCyan);
    for (int x = 157; x <= 207; x += 10) {
        canvas.box(x - 1, 141, x + 1, 143, kCyan);
        canvas.pixel(x - 1, 141, kBlack);
        canvas.pixel(x + 1, 143, kBlack);
        canvas.pixel(x - 1, 143, kBlack);
        canvas.pixel(x + 1, 141, kBlack);
        canvas.pixel(x, 141, kWhite);
    }
    canvas.pixel(157, 142, kCyan);
}

// The pay card: what the triples pay.
void drawPayCard(Canvas& canvas) {
    constexpr int x1 = 251, y1 = 84;
    constexpr std::array<std::pair<const char*, const char*>, 10> kLines{{
        {"999", "250K"},
        {"888", " BAR"},
        {"777", " 80K"},
        {"666", " 70K"},
        {"555", " 70K"},
        {"444", " 20K"},
        {"333", " 15K"},
        {"222", "5000"},
        {"111", "5000"},
        {"002", "TALE"},
    }};
    canvas.box(x1 - 3, y1 - 3, x1 + 65, y1 + 8 * static_cast<int>(kLines.size()) + 1, kBlack);
    canvas.frame(x1 - 2, y1 - 2, x1 + 64, y1 + 8 * static_cast<int>(kLines.size()), kCyan);
    int y = y1;
    for (const auto& [triple, pays] : kLines) {
        canvas.text(x1, y, triple, kRed);
        canvas.text(x1 + 30, y, pays, kWhite);
        y += 8;
    }
}

void drawSoundButton(Canvas& canvas, const ArtContext& context) {
    canvas.frame(293, 176, 320, 198, kBlack);
    context.copySprite(canvas, SpriteName::soundIconOn, 294, 177);
    canvas.text(269, 184, "F10", kBlack);
}

void drawNamePlate(Canvas& canvas) {
    constexpr std::string_view kName = "GLACIUS";
    const int width = machine::bigTextWidth(kName, true);
    const int x = 150 - width / 2;
    canvas.box(x - 6, 179, x + width + 5, 197, kRed);
    canvas.frame(x - 7, 178, x + width + 6, 198, kBlack);
    canvas.box(x - 6, 179, x + width + 5, 179, kWhite);
    machine::bigText(canvas, x, 181, kName, true);
}

void drawMascot(Canvas& canvas) {
    // A big penguin leaning on the reel bank, the machine's emblem.
    constexpr int cx = 22, top = 96;
    canvas.ellipse(cx, top + 48, 15, 26, kBlack, true);
    canvas.ellipse(cx, top + 12, 10, 11, kBlack, true);
    canvas.ellipse(cx + 3, top + 50, 9, 20, kWhite, true);
    canvas.dither(cx - 6, top + 56, cx + 12, top + 70, kWhite, kCyan, 6);
    canvas.ellipse(cx + 4, top + 12, 4, 4, kWhite, true);
    canvas.box(cx + 5, top + 10, cx + 6, top + 11, kBlack);
    canvas.pixel(cx + 5, top + 10, kWhite);
    for (int i = 0; i < 4; ++i) canvas.box(cx + 9, top + 14 + i, cx + 16 - i * 2, top + 14 + i, kRed);
    canvas.box(cx - 12, top + 73, cx - 2, top + 75, kRed);
    canvas.box(cx + 2, top + 73, cx + 12, top + 75, kRed);
    // A flipper raised towards the reels.
    canvas.line(cx + 12, top + 36, cx + 20, top + 30, kBlack);
    canvas.line(cx + 12, top + 37, cx + 20, top + 31, kBlack);
    canvas.line(cx + 12, top + 38, cx + 19, top + 33, kBlack);
}

}  // namespace

void drawPlayPicture(Canvas& canvas, const ArtContext& context) {
    const auto parts = loadArtFile(context.folder / "machine_parts.txt");
    const auto penguin = parts.find("bonusPenguin");
    if (penguin == parts.end()) throw std::runtime_error("machine_parts.txt has no bonusPenguin");

    drawSky(canvas);
    drawScore(canvas);
    drawBonusBar(canvas, penguin->second);
    drawCoinTray(canvas, context);

    drawCabinet(canvas);
    drawSevensDisplay(canvas, context);
    drawMessageDisplay(canvas);
    drawStatusArea(canvas, context);
    drawJackpotDisplay(canvas, context);
    drawBayWindow(canvas);
    drawPayCard(canvas);

    machine::drawReelBank(canvas);
    for (std::size_t i = 0; i < machine::kReelX.size(); ++i)
        context.copySprite(canvas, SpriteName::reelDigit7, machine::kReelX[i], machine::kReelY);
    drawLampRow(canvas);
    context.copySprite(canvas, SpriteName::panelB, 206, 157);
    drawSoundButton(canvas, context);
    drawNamePlate(canvas);
    drawMascot(canvas);
}

}  // namespace glacius::art
