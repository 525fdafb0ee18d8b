// The display adapter of the modelled PC: a CGA-class card with a 320x200
// four-colour graphics mode and 40- and 80-column text modes.
//
// This is the plain model: what the card holds and what it shows. It costs no
// time; the game reaches it through the Screen, which does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/time.h"

namespace glacius::platform {

enum class DisplayMode { Text40, Text80, Graphics };

// A rectangle of colour numbers 0..3 cut from the graphics screen.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, top first

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

enum class DrawAction {
    Copy,  // the sprite's colour numbers replace the screen's
    Xor,   // each screen colour number is XORed with the sprite's
};

// What the display shows, one 0xRRGGBB value per pixel, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

using Palette = std::array<std::uint32_t, 4>;

// Black, light cyan, light red, white: the graphics mode set without colour.
inline constexpr Palette kGamePalette{0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};
// Black, light green, light red, yellow: colour on, palette 0.
inline constexpr Palette kIntroPalette{0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
// Black, light cyan, light magenta, white: colour on, palette 1.
inline constexpr Palette kCyanMagentaPalette{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

// The sixteen colours of the text modes (red, green, blue and intensity).
// clang-format off
inline constexpr std::array<std::uint32_t, 16> kTextColours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// clang-format on

class Display {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    static constexpr std::size_t kVideoMemorySize = 16384;
    static constexpr int kRows = 25;
    // The text window that scrolls: rows 1 to 24. Row 25 never scrolls.
    static constexpr int kScrollBottomRow = 24;
    // Blinking: characters and the cursor follow the card's frame counter.
    static constexpr double kFramesPerSecond = 59.92;
    static constexpr int kCharacterBlinkFrames = 16;  // 16 frames shown, 16 hidden
    static constexpr int kCursorBlinkFrames = 8;

    Display();

    // --- Modes. Setting a mode clears the screen and turns the display on.
    // The graphics mode shows the game palette when set without colour, and
    // the selected palette when set with colour (palette 1 until another is
    // selected). A text mode starts with grey on black, border black, the
    // cursor hidden at row 1, column 1.
    void setGraphicsMode(bool colour);
    void setTextMode(int columns);  // 40 or 80
    // The mode-control register: bit 3 switches the display on (off keeps
    // video memory as it is), bit 2 switches colour off. So 0 turns the
    // display off, 14 turns it on with the game palette, 10 turns it on in
    // colour with the selected palette. The other bits are not modelled.
    void writeModeControl(std::uint8_t value);
    void selectPalette(int palette);  // 0 or 1, for the graphics mode with colour

    DisplayMode mode() const { return mode_; }
    int columns() const { return mode_ == DisplayMode::Text80 ? 80 : 40; }
    bool enabled() const { return enabled_; }
    const Palette& graphicsPalette() const;

    // --- Drawing in the graphics mode. Pixels and boxes outside the screen
    // are clipped; a cut or a sprite that does not lie wholly on the screen is
    // an illegal function call (error 5), and so is a sprite whose pixels do
    // not fill its width and height. Colours are taken modulo 4.
    void clear();  // in any mode: the graphics screen to colour 0, the text to blanks
    void setPixel(int x, int y, int colour);
    int pixel(int x, int y) const;
    void fillBox(int x1, int y1, int x2, int y2, int colour);  // both corners included, in any order
    Sprite cut(int x1, int y1, int x2, int y2) const;          // both corners included
    void draw(const Sprite& sprite, int x, int y, DrawAction action);

    // Video memory as the picture files hold it: row y starts at byte
    // (y mod 2) * 8192 + (y div 2) * 80, four pixels a byte, the leftmost in
    // the two top bits. Bytes 8000..8191 and 16192..16383 are not shown.
    std::span<const std::uint8_t, kVideoMemorySize> videoMemory() const { return video_; }
    // Copies bytes into video memory from its first byte; at most 16384 are taken.
    void writeVideoMemory(std::span<const std::uint8_t> bytes);
    static std::size_t videoOffset(int x, int y) {
        return static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + (x >> 2));
    }

    // --- Text, in every mode: rows 1..25 and columns 1..40 (or 80).
    // Positions out of range are an illegal function call (error 5).
    void locate(int row, int column);
    void locateColumn(int column);  // on the current row
    void locateRow(int row);        // keeping the column
    // Foreground 0..15, or 16..31 for the same colours blinking; background
    // 0..7; border 0..15. Text on the graphics screen is always colour 3.
    void setTextColour(int foreground, std::optional<int> background = {}, std::optional<int> border = {});
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    // Prints at the cursor. A character in the last column leaves the cursor
    // there until the next character, which first moves to the next row (so
    // text wraps, and a line end right after the last column moves one row
    // only). A line end moves to column 1 of the next row; on row 24 it
    // scrolls rows 1 to 24 up by one instead; on row 25 it stays on row 25.
    void print(std::string_view text, bool lineEnd);

    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }

    // The text screen as it stands, two bytes a cell (character, attribute),
    // 80 cells a row whatever the width: to tell quickly whether it changed.
    static constexpr std::size_t kTextCellBytes = 2 * 80 * kRows;
    std::span<const std::byte> textCellBytes() const { return std::as_bytes(std::span(cells_)); }
    int textForeground() const { return foreground_; }
    int textBackground() const { return background_; }
    int borderColour() const { return border_; }
    // Text-mode cells (1-based). In the graphics mode text lives in pixels.
    char cellCharacter(int row, int column) const;
    std::uint8_t cellAttribute(int row, int column) const;  // blink<<7 | background<<4 | foreground

    // --- What the display shows at time `at`: 320x200 for the graphics mode
    // and 40-column text, 640x200 for 80-column text; black while the display
    // is off. Blinking text is hidden (drawn in its background colour) in the
    // second half of every 32 frames.
    RgbImage render(Nanos at) const;
    // In a text mode, with the display on: draws the text rows [first, end)
    // (0-based) as render(at) shows them into `image`, which is of render's
    // size; the other rows stay as they are.
    void renderTextRows(Nanos at, int first, int end, RgbImage& image) const;
    static bool blinkVisible(Nanos at);
    // Whether the cursor's blink is in its shown half at `at` (8 frames
    // shown, 8 hidden); a hidden cursor stays hidden either way.
    static bool cursorBlinkOn(Nanos at);

private:
    // A sprite as video memory holds it, four pixels a byte, for each of the
    // four places a pixel can have in a byte: so a sprite is drawn a row of
    // bytes at a time. Made when a sprite is first drawn at that alignment;
    // it remembers the pixels it was made from and is made anew when the
    // sprite has changed.
    struct PackedSprite {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
        // Per alignment: each row's colour bits and the mask of the pixels it
        // covers, `stride` bytes a row (a multiple of 16, the rest zero).
        std::array<std::vector<std::uint8_t>, 4> bits;
        std::array<std::vector<std::uint8_t>, 4> masks;
        std::array<std::size_t, 4> stride{};
    };
    static constexpr std::size_t kMostPackedSprites = 512;

    struct Cell {
        char character = ' ';
        std::uint8_t attribute = 0x07;
    };

    const PackedSprite& packed(const Sprite& sprite, int alignment);
    void resetText();
    void clearText();
    void putCharacter(unsigned char c);
    void newLine();
    void scrollWindowUp();
    void requireOnScreen(int x1, int y1, int x2, int y2) const;
    std::uint8_t currentAttribute() const;
    Cell& cell(int row, int column);
    const Cell& cell(int row, int column) const;

    DisplayMode mode_ = DisplayMode::Text80;
    bool enabled_ = true;
    bool colourBurstOff_ = false;
    int selectedPalette_ = 1;
    std::array<std::uint8_t, kVideoMemorySize> video_{};

    std::array<Cell, 80 * kRows> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    int foreground_ = 7;
    int background_ = 0;
    int border_ = 0;
    bool cursorVisible_ = false;

    std::unordered_map<const Sprite*, PackedSprite> packedSprites_;
};

}  // namespace glacius::platform
