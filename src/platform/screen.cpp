#include "platform/screen.h"

#include <algorithm>

#include "platform/costs.h"

namespace glacius::platform {

namespace {

// A cut or a box fill: each byte of the rectangle is read or written once.
Nanos areaCost(int x1, int y1, int x2, int y2) {
    const int w = std::max(0, std::min(std::max(x1, x2), Display::kWidth - 1) - std::max(std::min(x1, x2), 0) + 1);
    const int h = std::max(0, std::min(std::max(y1, y2), Display::kHeight - 1) - std::max(std::min(y1, y2), 0) + 1);
    return costs::kStatement + static_cast<Nanos>(costs::videoMemoryBytes(w, h)) * costs::kPerCopiedByte;
}

}  // namespace

void Screen::setGraphicsMode(bool colour) {
    gate_.beginOperation(costs::kSetMode);
    display_.setGraphicsMode(colour);
    gate_.endOperation();
}

void Screen::setTextMode(int columns) {
    gate_.beginOperation(costs::kSetMode);
    display_.setTextMode(columns);
    gate_.endOperation();
}

void Screen::writeModeControl(std::uint8_t value) {
    gate_.beginOperation(costs::kStatement);
    display_.writeModeControl(value);
    gate_.endOperation();
}

void Screen::selectPalette(int palette) {
    gate_.beginOperation(costs::kStatement);
    display_.selectPalette(palette);
    gate_.endOperation();
}

void Screen::clear() {
    gate_.beginOperation(costs::kClearScreen);
    display_.clear();
    gate_.endOperation();
}

void Screen::setPixel(int x, int y, int colour) {
    gate_.beginOperation(costs::kStatement + costs::kPerDrawnByte);
    display_.setPixel(x, y, colour);
    gate_.endOperation();
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
    gate_.beginOperation(areaCost(x1, y1, x2, y2));
    display_.fillBox(x1, y1, x2, y2, colour);
    gate_.endOperation();
}

Sprite Screen::cut(int x1, int y1, int x2, int y2) {
    gate_.beginOperation(areaCost(x1, y1, x2, y2));
    Sprite sprite = display_.cut(x1, y1, x2, y2);
    gate_.endOperation();
    return sprite;
}

void Screen::draw(const Sprite& sprite, int x, int y, DrawAction action) {
    gate_.beginOperation(costs::kStatement + static_cast<Nanos>(costs::videoMemoryBytes(sprite.width, sprite.height)) *
                                                 costs::kPerDrawnByte);
    display_.draw(sprite, x, y, action);
    gate_.endOperation();
}

void Screen::writeVideoMemory(std::span<const std::uint8_t> bytes) {
    const auto n = static_cast<Nanos>(std::min(bytes.size(), Display::kVideoMemorySize));
    gate_.beginOperation(costs::kStatement + n * costs::kPerPictureByte);
    display_.writeVideoMemory(bytes);
    gate_.endOperation();
}

void Screen::locate(int row, int column) {
    gate_.beginOperation(costs::kStatement);
    display_.locate(row, column);
    gate_.endOperation();
}

void Screen::locateColumn(int column) {
    gate_.beginOperation(costs::kStatement);
    display_.locateColumn(column);
    gate_.endOperation();
}

void Screen::locateRow(int row) {
    gate_.beginOperation(costs::kStatement);
    display_.locateRow(row);
    gate_.endOperation();
}

void Screen::setTextColour(int foreground, std::optional<int> background, std::optional<int> border) {
    gate_.beginOperation(costs::kStatement);
    display_.setTextColour(foreground, background, border);
    gate_.endOperation();
}

void Screen::setCursorVisible(bool visible) {
    gate_.beginOperation(costs::kStatement);
    display_.setCursorVisible(visible);
    gate_.endOperation();
}

void Screen::print(std::string_view text, bool lineEnd) {
    // The graphics mode draws each character's cell; a text mode only writes
    // its code and colour.
    const Nanos perCharacter =
        display_.mode() == DisplayMode::Graphics ? costs::kPerGraphicsCharacter : costs::kPerTextCharacter;
    gate_.beginOperation(costs::kStatement + static_cast<Nanos>(text.size()) * perCharacter);
    display_.print(text, lineEnd);
    gate_.endOperation();
}

}  // namespace glacius::platform
