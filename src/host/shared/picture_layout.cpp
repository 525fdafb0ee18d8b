#include "host/shared/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glacius::host {

namespace {

// The shape of the frame as width:height.
struct Shape {
    int across;
    int down;
};

Shape frameShape(const ScalingChoice& choice) { return choice.aspectCorrection ? Shape{4, 3} : Shape{16, 10}; }

// The largest rectangle of `shape` that fits in the window, centred.
PixelRect fitFrame(int windowWidth, int windowHeight, Shape shape) {
    const std::int64_t w = windowWidth;
    const std::int64_t h = windowHeight;
    PixelRect frame;
    if (w * shape.down > h * shape.across) {  // wider than the frame: bars left and right
        frame.height = windowHeight;
        frame.width = static_cast<int>((h * shape.across + shape.down / 2) / shape.down);
    } else {  // taller: bars above and below
        frame.width = windowWidth;
        frame.height = static_cast<int>((w * shape.down + shape.across / 2) / shape.across);
    }
    frame.x = (windowWidth - frame.width) / 2;
    frame.y = (windowHeight - frame.height) / 2;
    return frame;
}

PictureLayout pixelPerfect(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, Shape shape) {
    const int mostAcross = std::max(1, windowWidth / pictureWidth);
    const int mostDown = std::max(1, windowHeight / pictureHeight);
    // Blocks of blockWidth x blockHeight give the frame's shape when
    // blockWidth / blockHeight = across * pictureHeight / (down * pictureWidth).
    const double across = static_cast<double>(shape.across * pictureHeight) / (shape.down * pictureWidth);
    // The tallest blocks first; for each height the width nearest the shape.
    // A height whose nearest width does not fit in the window is passed over,
    // so a narrow window gets smaller blocks of the right shape, not tall thin
    // ones.
    int blockWidth = 1;
    int blockHeight = 1;
    for (int down = mostDown; down >= 1; --down) {
        const int nearest = std::max(1, static_cast<int>(std::lround(across * down)));
        if (nearest <= mostAcross) {
            blockWidth = nearest;
            blockHeight = down;
            break;
        }
    }
    PictureLayout layout;
    layout.blockWidth = blockWidth;
    layout.blockHeight = blockHeight;
    layout.frame.width = pictureWidth * blockWidth;
    layout.frame.height = pictureHeight * blockHeight;
    layout.frame.x = (windowWidth - layout.frame.width) / 2;
    layout.frame.y = (windowHeight - layout.frame.height) / 2;
    layout.smoothResize = false;
    return layout;
}

}  // namespace

PictureLayout layoutPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                            ScalingChoice choice) {
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    pictureWidth = std::max(1, pictureWidth);
    pictureHeight = std::max(1, pictureHeight);
    const Shape shape = frameShape(choice);
    if (choice.pixelPerfect) return pixelPerfect(windowWidth, windowHeight, pictureWidth, pictureHeight, shape);

    PictureLayout layout;
    layout.frame = fitFrame(windowWidth, windowHeight, shape);
    layout.blockWidth = std::max(1, layout.frame.width / pictureWidth);
    layout.blockHeight = std::max(1, layout.frame.height / pictureHeight);
    layout.smoothResize = layout.blockWidth * pictureWidth != layout.frame.width ||
                          layout.blockHeight * pictureHeight != layout.frame.height;
    return layout;
}

}  // namespace glacius::host
