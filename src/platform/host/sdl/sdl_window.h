// The game's window: shows what the display shows, enlarged as a CGA monitor
// would show it (see picture_layout.h), letterboxed in a resizable window or
// on the whole desktop.
#pragma once

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/display.h"
#include "platform/host/sdl/picture_layout.h"
#include "platform/host/sdl/sharp_scaler.h"

namespace glacius::platform::sdl {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // window of scale x 320 by scale x 240; 0: the default size
    ScalingChoice scaling;
};

// The default window size: 4 x (320 x 240), or the largest whole multiple of
// 320 x 240 that fits in the desktop's usable area (at least 1).
int defaultScale(int usableWidth, int usableHeight);

class Window {
public:
    // Opens the window titled "GLACIUS" (the video subsystem must be up).
    // Throws WindowError when there is no display to open it on.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows `image` (320x200 or 640x200) and presents the frame.
    void present(const RgbImage& image);

    // Draws `image` as present() would and reads the window's pixels back
    // instead of presenting them: what the player would see.
    RgbImage drawAndRead(const RgbImage& image);

    void toggleFullscreen();
    bool fullscreen() const;

    // The window's id in SDL's window events.
    Uint32 id() const { return SDL_GetWindowID(window_); }

private:
    void draw(const RgbImage& image);

    ScalingChoice scaling_;
    SharpScaler scaler_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // the scaled picture, one texel a window pixel
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

}  // namespace glacius::platform::sdl
