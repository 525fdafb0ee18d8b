// The game's screen operations. Each one is a platform operation: it passes
// the operation gate (time passes by its modelled cost, waiting key-trap
// routines run first) and then acts on the display.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/display.h"
#include "platform/operation_gate.h"

namespace glacius::platform {

class Screen {
public:
    explicit Screen(OperationGate& gate) : gate_(gate) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void setGraphicsMode(bool colour = false);
    void setTextMode(int columns);
    void writeModeControl(std::uint8_t value);
    void selectPalette(int palette);

    void clear();
    void setPixel(int x, int y, int colour);
    void fillBox(int x1, int y1, int x2, int y2, int colour);
    Sprite cut(int x1, int y1, int x2, int y2);
    void draw(const Sprite& sprite, int x, int y, DrawAction action);
    void writeVideoMemory(std::span<const std::uint8_t> bytes);

    void locate(int row, int column);
    void locateColumn(int column);
    void locateRow(int row);
    void setTextColour(int foreground, std::optional<int> background = {}, std::optional<int> border = {});
    void setCursorVisible(bool visible);
    void print(std::string_view text, bool lineEnd);

    // The model behind the operations, for hosts (to show it) and tests (to
    // look at it). Reading it costs nothing and is no operation.
    const Display& display() const { return display_; }
    Display& display() { return display_; }

private:
    OperationGate& gate_;
    Display display_;
};

}  // namespace glacius::platform
