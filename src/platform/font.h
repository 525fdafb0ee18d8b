// The 8x8 character font of the display: one glyph for every printable ASCII
// character, drawn for this game. Text modes and text printed on the graphics
// screen both use it.
#pragma once

#include <array>
#include <cstdint>

namespace glacius::platform {

// Eight rows, top first; in each row bit 7 is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 8>;

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 8;

// The glyph for a character code. Codes 32 to 126 have their own glyphs;
// every other code shows the same hollow box, so that a stray byte in a
// text (a name read from a file, say) is visible rather than silently blank.
const GlyphRows& glyph(unsigned char code);

}  // namespace glacius::platform
