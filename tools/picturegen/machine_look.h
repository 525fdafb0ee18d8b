// The parts of the machine's look that the play picture and the sprites on
// the move sheet share, so that a sprite the game draws over the play screen
// meets the picture around it pixel for pixel.
//
// The cabinet is white with light-cyan shading and black detail lines. The
// score counter, the reel windows, the coin tray and the animation displays
// are black inside; the message display and the status display beside the
// lever are "lit glass": light cyan inside, with the messages drawn on it.
// The lit look is what lets every state of those two areas look intended: the
// banner wipe leaves the message display light cyan, and the idle panel,
// which blanks both, is plain light cyan too.
#pragma once

#include <array>
#include <string_view>

#include "canvas.h"
#include "platform/font.h"

namespace glacius::art::machine {

// Reel windows (19x19) and the black ring 4 pixels wide around each, which
// the hold cursor frames exactly.
inline constexpr std::array<int, 3> kReelX{51, 83, 115};
inline constexpr int kReelY = 147;
inline constexpr int kReelSize = 19;
inline constexpr int kRingWidth = 4;

// The sixes strip: across the tops of the three reels.
inline constexpr int kSixesX = 49;
inline constexpr int kSixesY = 146;

// The bonus bar's ice track: every column of rows 20..25 has the same
// colours from top to bottom, since the bar's stamp repeats its leftmost
// column behind the penguin as it slides.
inline constexpr int kTrackY = 20;
inline constexpr std::array<int, 6> kTrackColumn{kCyan, kBlack, kBlack, kBlack, kBlack, kCyan};

// The reel bank: black rings around the windows, a cyan bevel around each
// ring, and the white housing between them with a black seam down the
// middle of each gap. Drawn into the play picture and, through a scratch
// canvas, into the two sixes strips.
inline void drawReelBank(Canvas& canvas) {
    const int top = kReelY - kRingWidth;                     // 143
    const int bottom = kReelY + kReelSize - 1 + kRingWidth;  // 169
    // Housing: a recessed plate, white with a cyan dither growing downward.
    canvas.box(40, 136, 144, 176, kWhite);
    canvas.dither(41, 158, 143, 166, kWhite, kCyan, 3);
    canvas.dither(41, 167, 143, 175, kWhite, kCyan, 6);
    canvas.frame(39, 135, 145, 177, kBlack);
    canvas.box(40, 136, 144, 136, kCyan);  // shadow under the top lip
    canvas.box(40, 136, 40, 176, kCyan);
    for (const int x : kReelX) {
        const int left = x - kRingWidth;
        const int right = x + kReelSize - 1 + kRingWidth;
        canvas.frame(left - 1, top - 1, right + 1, bottom + 1, kCyan);
        canvas.box(left, top, right, bottom, kBlack);
    }
    // The seams between the windows.
    for (const int seam : {76, 108}) {
        canvas.box(seam, top + 2, seam, bottom - 2, kCyan);
        canvas.pixel(seam, top + 1, kBlack);
        canvas.pixel(seam, bottom - 1, kBlack);
    }
}

// A black display with a one-pixel cyan bevel and a black outline, the
// display's inside being (x1,y1)-(x2,y2).
inline void drawBlackDisplay(Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.frame(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kBlack);
    canvas.frame(x1 - 1, y1 - 1, x2 + 1, y2 + 1, kCyan);
    canvas.box(x1, y1, x2, y2, kBlack);
}

// Big drawn letters: the font's glyph at twice its height and one and a
// half (or, wide, two) times its width, white above and cyan below like
// polished ice, with a black shadow.
inline int bigColumn(int gx, bool wide) { return wide ? 2 * gx : gx * 3 / 2; }

inline int bigTextWidth(std::string_view text, bool wide) {
    const int pitch = bigColumn(7, wide) + 1;
    int width = 0;
    for (const char ch : text) width += ch == ' ' ? pitch / 2 : pitch;
    return width - 1 - (bigColumn(7, wide) - bigColumn(6, wide)) - 1;
}

inline void bigText(Canvas& canvas, int x, int y, std::string_view text, bool wide) {
    const int pitch = bigColumn(7, wide) + 1;
    for (const int pass : {0, 1}) {
        int cx = x;
        for (const char ch : text) {
            if (ch == ' ') {
                cx += pitch / 2;
                continue;
            }
            const platform::GlyphRows& rows = platform::glyph(static_cast<unsigned char>(ch));
            for (int gy = 0; gy < 7; ++gy) {
                for (int gx = 0; gx < 7; ++gx) {
                    if (((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) == 0) continue;
                    const int px1 = cx + bigColumn(gx, wide), px2 = cx + bigColumn(gx + 1, wide) - 1;
                    for (int sy = 0; sy < 2; ++sy) {
                        const int py = y + 2 * gy + sy;
                        if (pass == 0)
                            canvas.box(px1 + 1, py + 1, px2 + 1, py + 1, kBlack);
                        else
                            canvas.box(px1, py, px2, py, 2 * gy + sy < 7 ? kWhite : kCyan);
                    }
                }
            }
            cx += pitch;
        }
    }
}

}  // namespace glacius::art::machine
