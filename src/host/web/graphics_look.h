// What the graphics screen held when a host last showed it. The graphics
// mode does not blink, so while video memory, palette and the display's
// switch stay the same, a host need not even render the next frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/display.h"

namespace glacius::host {

using namespace platform;

class GraphicsLook {
public:
    // True when `display` is in the graphics mode and shows what it showed at
    // the last call; otherwise remembers what it shows now (and false).
    bool unchanged(const Display& display) {
        if (display.mode() != DisplayMode::Graphics) {
            valid_ = false;
            return false;
        }
        const auto video = display.videoMemory();
        const bool same = valid_ && enabled_ == display.enabled() && palette_ == display.graphicsPalette() &&
                          std::equal(video.begin(), video.end(), video_.begin());
        if (same) return true;
        valid_ = true;
        enabled_ = display.enabled();
        palette_ = display.graphicsPalette();
        std::copy(video.begin(), video.end(), video_.begin());
        return false;
    }

private:
    bool valid_ = false;
    bool enabled_ = false;
    Palette palette_{};
    std::array<std::uint8_t, Display::kVideoMemorySize> video_{};
};

}  // namespace glacius::host
