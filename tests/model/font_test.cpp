/*
 * Compares the rows of bits that glyph() returns, character by character, for the codes 32 to 126
 * and for codes outside them. glyph(0) serves as the reference picture: printable characters must
 * differ from it, the listed other codes must equal it. Bit 0 of a row is the rightmost column,
 * and row 7 is the bottom one.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using glacius::platform::glyph;
using glacius::platform::GlyphRows;

constexpr int kFirst = 32;
constexpr int kLast = 126;

bool is_blank(const GlyphRows& rows) {
    for (std::uint8_t r : rows) {
        if (r != 0) return false;
    }
    return true;
}

std::string describe(int code) { return "code " + std::to_string(code) + " '" + static_cast<char>(code) + "'"; }

TEST(FontTest, OnlySpaceIsBlankAndNoGlyphTouchesItsRightNeighbour) {
    for (int code = kFirst; code <= kLast; ++code) {
        const GlyphRows& g = glyph(static_cast<unsigned char>(code));
        EXPECT_EQ(is_blank(g), code == ' ') << describe(code);
        for (std::uint8_t row : g) {
            // An empty last column keeps a gap between characters drawn side by side.
            EXPECT_EQ(row & 0x01, 0) << describe(code) << " lights its rightmost column";
        }
    }
}

TEST(FontTest, PrintableGlyphsAreDistinctFromEachOtherAndFromTheBox) {
    const GlyphRows& box = glyph(0);
    for (int a = kFirst; a <= kLast; ++a) {
        const GlyphRows& ga = glyph(static_cast<unsigned char>(a));
        EXPECT_NE(ga, box) << describe(a);
        // Starting at a + 1 compares each pair once and never a glyph with itself.
        for (int b = a + 1; b <= kLast; ++b) {
            EXPECT_NE(ga, glyph(static_cast<unsigned char>(b))) << describe(a) << " looks like " << describe(b);
        }
    }
}

TEST(FontTest, CodesWithoutAGlyphShowAHollowBox) {
    const GlyphRows& box = glyph(0);
    // Hollow: something lit around a dark centre.
    EXPECT_FALSE(is_blank(box));
    // 0x18 is bits 3 and 4, the two middle columns.
    EXPECT_EQ(box[3] & 0x18, 0);
    // 31 and 127 lie just outside the printable range.
    for (int code : {1, 9, 10, 13, 27, 31, 127, 128, 200, 255}) {
        EXPECT_EQ(glyph(static_cast<unsigned char>(code)), box) << "code " << code;
    }
}

TEST(FontTest, OnlyDescendersReachTheBottomRow) {
    struct Case {
        const char* chars;
        bool uses_bottom_row;
    };
    const Case cases[] = {
        {"gjpqy,;_", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", false},
        {"abcdefhiklmnorstuvwxz!?.:", false},
    };
    for (const Case& c : cases) {
        for (const char* p = c.chars; *p != '\0'; ++p) {
            const GlyphRows& g = glyph(static_cast<unsigned char>(*p));
            EXPECT_EQ(g[7] != 0, c.uses_bottom_row) << describe(*p);
        }
    }
}

}  // namespace
