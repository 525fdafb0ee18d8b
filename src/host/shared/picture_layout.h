// Where the display's picture lands in the window, and how it is enlarged.
//
// A CGA monitor shows the 200 lines of every mode on a 4:3 tube: a 320x200
// picture has pixels 1.2 times as tall as wide, and an 80-column text screen
// (640x200) fills the same frame with pixels half as wide again. The picture
// is the largest such frame that fits in the window, centred, with black
// bars where the window's shape differs.
//
// Sharp scaling: the picture is first enlarged by whole numbers (each pixel
// a block of equal pixels) to at most its final size, then resized once,
// smoothly, to the exact frame. So every pixel is as wide as every other, and
// where one pixel meets the next there is at most one blended band.
//
// Pixel-perfect scaling leaves out the smooth step: each pixel is a block of
// whole window pixels, with the largest blocks whose shape stays closest to
// the monitor's (5x6 blocks for 320x200 in 1600x1200).
#pragma once

namespace glacius::host {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ScalingChoice {
    bool aspectCorrection = true;  // off: square pixels, a 16:10 frame
    bool pixelPerfect = false;
};

struct PictureLayout {
    PixelRect frame;      // where the picture goes in the window
    int blockWidth = 1;   // the whole-number enlargement, across
    int blockHeight = 1;  // and down
    // True when the enlarged picture still needs the smooth resize to
    // `frame`; false when it is already exactly that size.
    bool smoothResize = false;

    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The layout of a picture of `pictureWidth` x `pictureHeight` pixels in a
// window of `windowWidth` x `windowHeight` pixels. A window smaller than the
// picture gets blocks of 1 and a frame shrunk to fit.
PictureLayout layoutPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                            ScalingChoice choice);

}  // namespace glacius::host
