#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/font.h"

namespace glacius::platform {

namespace {

[[noreturn]] void illegal(const std::string& what) { throw Failure(errors::kIllegalFunctionCall, what); }

constexpr int kRowBytes = Display::kWidth / 4;

// Where row y of the screen starts in video memory.
std::size_t rowStart(int y) { return Display::videoOffset(0, y); }

// The two bits of pixel `position` (0..3, left to right) of a byte.
int pixelShift(int position) { return 6 - 2 * position; }

// The bits of the pixels `from` to `to` (0..3, both included) of a byte.
std::uint8_t pixelMask(int from, int to) {
    return static_cast<std::uint8_t>((0xFF >> (2 * from)) & (0xFF << pixelShift(to)));
}

// Each bit of a glyph row doubled: a pixel of colour 3 where the bit is set.
std::uint16_t glyphRowPixels(std::uint8_t bits) {
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            unsigned v = 0;
            for (unsigned i = 0; i < 8; ++i)
                if ((b >> i) & 1U) v |= 3U << (2 * i);
            t[b] = static_cast<std::uint16_t>(v);
        }
        return t;
    }();
    return table[bits];
}

// Sixteen bytes of video memory or of a packed sprite, worked on at once.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kChunk = sizeof(Bytes16);

Bytes16 load16(const std::uint8_t* at) {
    Bytes16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void store16(std::uint8_t* at, Bytes16 v) { std::memcpy(at, &v, sizeof v); }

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
    if (x1 > x2 || y1 > y2) return;
    // A byte at a time: the partial bytes at either end under a mask, the
    // whole bytes between them at once.
    const auto pattern = static_cast<std::uint8_t>((colour & 0x03) * 0x55);
    const int first = x1 >> 2;
    const int last = x2 >> 2;
    const std::uint8_t firstMask = first == last ? pixelMask(x1 & 3, x2 & 3) : pixelMask(x1 & 3, 3);
    const std::uint8_t lastMask = pixelMask(0, x2 & 3);
    const auto fillByte = [pattern](std::uint8_t& byte, std::uint8_t mask) {
        byte = static_cast<std::uint8_t>((byte & ~mask) | (pattern & mask));
    };
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row = video_.data() + rowStart(y);
        fillByte(row[first], firstMask);
        if (first == last) continue;
        std::memset(row + first + 1, pattern, static_cast<std::size_t>(last - first - 1));
        fillByte(row[last], lastMask);
    }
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
    for (int y = y1; y <= y2; ++y) {
        const std::uint8_t* row = video_.data() + rowStart(y);
        for (int x = x1; x <= x2; ++x)
            sprite.pixels.push_back(static_cast<std::uint8_t>((row[x >> 2] >> pixelShift(x & 3)) & 0x03));
    }
    return sprite;
}

const Display::PackedSprite& Display::packed(const Sprite& sprite, int alignment) {
    auto found = packedSprites_.find(&sprite);
    if (found == packedSprites_.end()) {
        // Sprites are few (the game keeps its own); this bounds the memory
        // when many short-lived ones pass through.
        if (packedSprites_.size() >= kMostPackedSprites) packedSprites_.clear();
        found = packedSprites_.emplace(&sprite, PackedSprite{}).first;
    }
    PackedSprite& p = found->second;
    if (p.width != sprite.width || p.height != sprite.height || p.pixels != sprite.pixels)
        p = PackedSprite{sprite.width, sprite.height, sprite.pixels, {}, {}, {}};

    const auto a = static_cast<std::size_t>(alignment);
    if (p.stride[a] == 0) {
        const auto bytes = static_cast<std::size_t>((alignment + sprite.width + 3) / 4);
        const std::size_t stride = (bytes + kChunk - 1) / kChunk * kChunk;
        p.stride[a] = stride;
        p.bits[a].assign(stride * static_cast<std::size_t>(sprite.height), 0);
        p.masks[a].assign(stride * static_cast<std::size_t>(sprite.height), 0);
        for (int sy = 0; sy < sprite.height; ++sy) {
            std::uint8_t* bits = p.bits[a].data() + stride * static_cast<std::size_t>(sy);
            std::uint8_t* masks = p.masks[a].data() + stride * static_cast<std::size_t>(sy);
            for (int sx = 0; sx < sprite.width; ++sx) {
                const int at = alignment + sx;
                const int shift = pixelShift(at & 3);
                bits[at >> 2] = static_cast<std::uint8_t>(bits[at >> 2] | ((sprite.at(sx, sy) & 0x03) << shift));
                masks[at >> 2] = static_cast<std::uint8_t>(masks[at >> 2] | (0x03 << shift));
            }
        }
    }
    return p;
}

void Display::draw(const Sprite& sprite, int x, int y, DrawAction action) {
    if (sprite.width <= 0 || sprite.height <= 0) illegal("an empty sprite");
    if (sprite.pixels.size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height))
        illegal("a sprite of " + std::to_string(sprite.width) + "x" + std::to_string(sprite.height) + " with " +
                std::to_string(sprite.pixels.size()) + " pixels");
    requireOnScreen(x, y, x + sprite.width - 1, y + sprite.height - 1);
    const PackedSprite& p = packed(sprite, x & 3);
    const auto a = static_cast<std::size_t>(x & 3);
    const std::size_t stride = p.stride[a];
    const std::uint8_t* bits = p.bits[a].data();
    const std::uint8_t* masks = p.masks[a].data();
    std::uint8_t* to = video_.data() + rowStart(y) + static_cast<std::size_t>(x >> 2);
    // Rows alternate between the two halves of video memory.
    constexpr std::ptrdiff_t kToOddRow = 8192;
    constexpr std::ptrdiff_t kToEvenRow = kRowBytes - 8192;
    std::ptrdiff_t step = (y & 1) == 0 ? kToOddRow : kToEvenRow;
    // Sixteen bytes at a time. A row's padding has no mask and no bits, so
    // the bytes it reaches past the sprite (at most 15, still inside video
    // memory: the last row ends 192 bytes before its end) keep what they hold.
    const auto rows = [&](auto apply) {
        for (int sy = 0; sy < sprite.height; ++sy) {
            if (stride == kChunk) {
                apply(to, bits, masks);
            } else {
                for (std::size_t i = 0; i < stride; i += kChunk) apply(to + i, bits + i, masks + i);
            }
            bits += stride;
            masks += stride;
            to += step;
            step = kToOddRow + kToEvenRow - step;
        }
    };
    if (action == DrawAction::Xor) {
        rows([](std::uint8_t* at, const std::uint8_t* b, const std::uint8_t*) { store16(at, load16(at) ^ load16(b)); });
    } else {
        rows([](std::uint8_t* at, const std::uint8_t* b, const std::uint8_t* m) {
            store16(at, (load16(at) & ~load16(m)) | load16(b));
        });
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
            std::memcpy(video_.data() + rowStart(y), video_.data() + rowStart(y + 8), kRowBytes);
        for (int y = (kScrollBottomRow - 1) * 8; y < kScrollBottomRow * 8; ++y)
            std::memset(video_.data() + rowStart(y), 0, kRowBytes);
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
        // A cell is two whole bytes a row: colour 3 where the glyph has a
        // bit, colour 0 elsewhere.
        const GlyphRows& rows = glyph(c);
        const int x0 = (column_ - 1) * 8;
        const int y0 = (row_ - 1) * 8;
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            const std::uint16_t pixels = glyphRowPixels(rows[static_cast<std::size_t>(gy)]);
            std::uint8_t* at = video_.data() + videoOffset(x0, y0 + gy);
            at[0] = static_cast<std::uint8_t>(pixels >> 8);
            at[1] = static_cast<std::uint8_t>(pixels & 0xFF);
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

namespace {

// The monitor's frame counter at time `at`, which both blinks follow.
std::int64_t frameCounterAt(Nanos at) {
    return static_cast<std::int64_t>(std::floor(toSeconds(at) * Display::kFramesPerSecond));
}

}  // namespace

bool Display::blinkVisible(Nanos at) { return (frameCounterAt(at) / kCharacterBlinkFrames) % 2 == 0; }

bool Display::cursorBlinkOn(Nanos at) { return (frameCounterAt(at) / kCursorBlinkFrames) % 2 == 0; }

RgbImage Display::render(Nanos at) const {
    RgbImage image;
    image.width = mode_ == DisplayMode::Text80 ? 640 : 320;
    image.height = kHeight;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0x000000);
    if (!enabled_) return image;

    if (mode_ == DisplayMode::Graphics) {
        const Palette& palette = graphicsPalette();
        std::uint32_t* out = image.pixels.data();
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = video_.data() + rowStart(y);
            for (int xb = 0; xb < kRowBytes; ++xb)
                for (int position = 0; position < 4; ++position)
                    *out++ = palette[static_cast<std::size_t>((row[xb] >> pixelShift(position)) & 0x03)];
        }
        return image;
    }

    renderTextRows(at, 0, kRows, image);
    return image;
}

void Display::renderTextRows(Nanos at, int first, int end, RgbImage& image) const {
    const bool blinkOn = blinkVisible(at);
    const bool cursorOn = cursorVisible_ && cursorBlinkOn(at);
    for (int row = first + 1; row <= end; ++row) {
        for (int column = 1; column <= columns(); ++column) {
            const Cell& c = cell(row, column);
            const std::uint32_t bg = kTextColours[static_cast<std::size_t>((c.attribute >> 4) & 0x07)];
            std::uint32_t fg = kTextColours[static_cast<std::size_t>(c.attribute & 0x0F)];
            if ((c.attribute & 0x80) != 0 && !blinkOn) fg = bg;
            const GlyphRows& rows = glyph(static_cast<unsigned char>(c.character));
            const bool cursorHere = cursorOn && row == row_ && column == column_;
            std::uint32_t* const cellOrigin = image.pixels.data() +
                                              static_cast<std::size_t>((row - 1) * kGlyphHeight * image.width) +
                                              static_cast<std::size_t>((column - 1) * kGlyphWidth);
            for (int gy = 0; gy < kGlyphHeight; ++gy) {
                const bool underline = cursorHere && gy >= 6;
                const unsigned bits = underline ? 0xFFU : static_cast<unsigned>(rows[static_cast<std::size_t>(gy)]);
                std::uint32_t* const out = cellOrigin + static_cast<std::size_t>(gy * image.width);
                for (int gx = 0; gx < kGlyphWidth; ++gx) out[gx] = ((bits >> (7 - gx)) & 1U) != 0 ? fg : bg;
            }
        }
    }
}

}  // namespace glacius::platform
