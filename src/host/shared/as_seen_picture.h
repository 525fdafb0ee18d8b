// The picture as the player sees it, for a screenshot: the 4:3 frame at
// 1600x1200, 320x200 made 5 pixels across and 6 down. In the sharp looks
// every pixel is a block of one colour (nearest neighbour: the picture's own
// colours and no others); in the CRT look it is drawn as the window draws it.
// The raw picture keeps its own size, and its pixels' shape on the monitor
// goes with it, for a viewer to show it right.
#pragma once

#include <cstdint>

#include "formats/pixel_aspect.h"
#include "host/shared/crt_scaler.h"
#include "host/shared/player_options.h"
#include "platform/display.h"

namespace glacius::host {

using namespace platform;

inline constexpr int kAsSeenWidth = 1600;
inline constexpr int kAsSeenHeight = 1200;

// The picture as seen, a row at a time, so that it need not be held whole.
class AsSeenRows {
public:
    AsSeenRows(const RgbImage& picture, Look look);
    // Row y, kAsSeenWidth pixels as 0xRRGGBB, into `row`.
    void row(int y, std::uint32_t* row);

private:
    const RgbImage& picture_;
    bool crt_;
    CrtScaler scaler_;
};

RgbImage asSeenPicture(const RgbImage& picture, Look look);

// The shape of the picture's pixels on a 4:3 monitor, in least terms
// (320x200: 5:6; an 80-column text screen, 640x200: 5:12).
formats::PixelAspect monitorPixelAspect(const RgbImage& picture);

}  // namespace glacius::host
