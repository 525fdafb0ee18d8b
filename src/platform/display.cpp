#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/failure.h"
#include "platform/font.h"

namespace glacius::platform {

namespace {

[[noreturn]] void illegal(const std::string& what) { throw Failure(errors::kIllegalFunctionCall, what); }

}  // namespace

Display::Display() { resetText(); }

// --- Modes -------------------------------------------------------------------

void Display::setGraphicsMode(bool colour) {
    mode_ = DisplayMode::Graphics;
    enabled_ = true;
    colourBurstOff_ = !colour;
    selectedPalette_ = 1;
    video_.fill(0);
    resetText();
}

void Display::setTextMode(int columns) {
    if (columns != 40 && columns != 80) illegal("text mode of " + std::to_string(columns) + " columns");
    mode_ = columns == 40 ? DisplayMode::Text40 : DisplayMode::Text80;
    enabled_ = true;
    colourBurstOff_ = false;
    video_.fill(0);
    resetText();
}

void Display::writeModeControl(std::uint8_t value) {
    enabled_ = (value & 0x08) != 0;
    colourBurstOff_ = (value & 0x04) != 0;
}

void Display::selectPalette(int palette) {
    if (palette < 0 || palette > 1) illegal("palette " + std::to_string(palette));
    selectedPalette_ = palette;
}

const Palette& Display::graphicsPalette() const {
    if (colourBurstOff_) return kGamePalette;
    return selectedPalette_ == 0 ? kIntroPalette : kCyanMagentaPalette;
}

// --- Graphics ----------------------------------------------------------------

void Display::clear() {
    video_.fill(0);
    clearText();
    row_ = 1;
    column_ = 1;
    wrapPending_ = false;
}

void Display::setPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    const std::size_t offset = videoOffset(x, y);
    const int shift = 6 - 2 * (x & 3);
    const auto mask = static_cast<std::uint8_t>(0x03 << shift);
    video_[offset] = static_cast<std::uint8_t>((video_[offset] & ~mask) | ((colour & 0x03) << shift));
}

int Display::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return (video_[videoOffset(x, y)] >> (6 - 2 * (x & 3))) & 0x03;
}

void Display::fillBox(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kWidth - 1);
    y2 = std::min(y2, kHeight - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) setPixel(x, y, colour);
}

void Display::requireOnScreen(int x1, int y1, int x2, int y2) const {
    if (x1 < 0 || y1 < 0 || x2 >= kWidth || y2 >= kHeight || x1 > x2 || y1 > y2)
        illegal("rectangle (" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" + std::to_string(x2) + "," +
                std::to_string(y2) + ") is not on the screen");
}

Sprite Display::cut(int x1, int y1, int x2, int y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    requireOnScreen(x1, y1, x2, y2);
    Sprite sprite;
    sprite.width = x2 - x1 + 1;
    sprite.height = y2 - y1 + 1;
    sprite.pixels.reserve(static_cast<std::size_t>(sprite.width * sprite.height));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) sprite.pixels.push_back(static_cast<std::uint8_t>(pixel(x, y)));
    return sprite;
}

void Display::draw(const Sprite& sprite, int x, int y, DrawAction action) {
    if (sprite.width <= 0 || sprite.height <= 0) illegal("an empty sprite");
    requireOnScreen(x, y, x + sprite.width - 1, y + sprite.height - 1);
    for (int sy = 0; sy < sprite.height; ++sy) {
        for (int sx = 0; sx < sprite.width; ++sx) {
            const int colour = sprite.at(sx, sy);
            setPixel(x + sx, y + sy, action == DrawAction::Xor ? pixel(x + sx, y + sy) ^ colour : colour);
        }
    }
}

void Display::writeVideoMemory(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), kVideoMemorySize);
    std::copy_n(bytes.begin(), n, video_.begin());
}

// --- Text --------------------------------------------------------------------

void Display::resetText() {
    foreground_ = 7;
    background_ = 0;
    border_ = 0;
    cursorVisible_ = false;
    clearText();
    row_ = 1;
    column_ = 1;
    wrapPending_ = false;
}

std::uint8_t Display::currentAttribute() const {
    const int blink = foreground_ >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background_ & 0x07) << 4) | (foreground_ & 0x0F));
}

void Display::clearText() {
    const auto blank = static_cast<std::uint8_t>(((background_ & 0x07) << 4) | (foreground_ & 0x0F));
    cells_.fill(Cell{' ', blank});
}

Display::Cell& Display::cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
}

const Display::Cell& Display::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
}

void Display::locate(int row, int column) {
    locateRow(row);
    locateColumn(column);
}

void Display::locateColumn(int column) {
    if (column < 1 || column > columns()) illegal("column " + std::to_string(column));
    column_ = column;
    wrapPending_ = false;
}

void Display::locateRow(int row) {
    if (row < 1 || row > kRows) illegal("row " + std::to_string(row));
    row_ = row;
    wrapPending_ = false;
}

void Display::setTextColour(int foreground, std::optional<int> background, std::optional<int> border) {
    if (foreground < 0 || foreground > 31) illegal("text colour " + std::to_string(foreground));
    if (background && (*background < 0 || *background > 15)) illegal("background " + std::to_string(*background));
    if (border && (*border < 0 || *border > 15)) illegal("border " + std::to_string(*border));
    foreground_ = foreground;
    if (background) background_ = *background & 0x07;
    if (border) border_ = *border;
}

void Display::scrollWindowUp() {
    if (mode_ == DisplayMode::Graphics) {
        // Pixel rows 8..191 move up to 0..183; the cell row 24 (y 184..191) is cleared.
        for (int y = 0; y < (kScrollBottomRow - 1) * 8; ++y)
            for (int xb = 0; xb < 80; ++xb) video_[videoOffset(xb * 4, y)] = video_[videoOffset(xb * 4, y + 8)];
        for (int y = (kScrollBottomRow - 1) * 8; y < kScrollBottomRow * 8; ++y)
            for (int xb = 0; xb < 80; ++xb) video_[videoOffset(xb * 4, y)] = 0;
        return;
    }
    std::copy(cells_.begin() + 80, cells_.begin() + 80 * kScrollBottomRow, cells_.begin());
    const auto blank = static_cast<std::uint8_t>(((background_ & 0x07) << 4) | (foreground_ & 0x0F));
    std::fill(cells_.begin() + 80 * (kScrollBottomRow - 1), cells_.begin() + 80 * kScrollBottomRow, Cell{' ', blank});
}

void Display::newLine() {
    wrapPending_ = false;
    column_ = 1;
    if (row_ == kScrollBottomRow)
        scrollWindowUp();
    else if (row_ < kScrollBottomRow)
        ++row_;
    // Row 25 stays where it is: it never scrolls.
}

void Display::putCharacter(unsigned char c) {
    if (wrapPending_) newLine();
    if (mode_ == DisplayMode::Graphics) {
        const GlyphRows& rows = glyph(c);
        const int x0 = (column_ - 1) * 8;
        const int y0 = (row_ - 1) * 8;
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                const bool on = ((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
                setPixel(x0 + gx, y0 + gy, on ? 3 : 0);
            }
        }
    } else {
        cell(row_, column_) = Cell{static_cast<char>(c), currentAttribute()};
    }
    if (column_ == columns())
        wrapPending_ = true;
    else
        ++column_;
}

void Display::print(std::string_view text, bool lineEnd) {
    for (const char c : text) putCharacter(static_cast<unsigned char>(c));
    if (lineEnd) newLine();
}

char Display::cellCharacter(int row, int column) const { return cell(row, column).character; }

std::uint8_t Display::cellAttribute(int row, int column) const { return cell(row, column).attribute; }

// --- Rendering ---------------------------------------------------------------

bool Display::blinkVisible(Nanos at) {
    const auto frame = static_cast<std::int64_t>(std::floor(toSeconds(at) * kFramesPerSecond));
    return (frame / kCharacterBlinkFrames) % 2 == 0;
}

RgbImage Display::render(Nanos at) const {
    RgbImage image;
    image.width = mode_ == DisplayMode::Text80 ? 640 : 320;
    image.height = kHeight;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0x000000);
    if (!enabled_) return image;

    if (mode_ == DisplayMode::Graphics) {
        const Palette& palette = graphicsPalette();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.pixels[static_cast<std::size_t>(y * kWidth + x)] = palette[static_cast<std::size_t>(pixel(x, y))];
        return image;
    }

    const bool blinkOn = blinkVisible(at);
    const auto frame = static_cast<std::int64_t>(std::floor(toSeconds(at) * kFramesPerSecond));
    const bool cursorOn = cursorVisible_ && (frame / kCursorBlinkFrames) % 2 == 0;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= columns(); ++column) {
            const Cell& c = cell(row, column);
            const std::uint32_t bg = kTextColours[static_cast<std::size_t>((c.attribute >> 4) & 0x07)];
            std::uint32_t fg = kTextColours[static_cast<std::size_t>(c.attribute & 0x0F)];
            if ((c.attribute & 0x80) != 0 && !blinkOn) fg = bg;
            const GlyphRows& rows = glyph(static_cast<unsigned char>(c.character));
            const bool cursorHere = cursorOn && row == row_ && column == column_;
            for (int gy = 0; gy < kGlyphHeight; ++gy) {
                const bool underline = cursorHere && gy >= 6;
                for (int gx = 0; gx < kGlyphWidth; ++gx) {
                    const bool on = underline || ((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
                    const int px = (column - 1) * 8 + gx;
                    const int py = (row - 1) * 8 + gy;
                    image.pixels[static_cast<std::size_t>(py * image.width + px)] = on ? fg : bg;
                }
            }
        }
    }
    return image;
}

}  // namespace glacius::platform
