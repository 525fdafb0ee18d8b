// The game's window: shows what the display shows, enlarged as a CGA monitor
// would show it (see picture_layout.h), letterboxed in a resizable window or
// on the whole desktop.
#pragma once

#include <SDL.h>

#include <optional>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/sdl/sharp_scaler.h"
#include "host/shared/crt_scaler.h"
#include "host/shared/picture_layout.h"
#include "host/shared/player_options.h"
#include "platform/display.h"

namespace glacius::host::sdl {

using namespace platform;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the scaled picture reaches the screen.
enum class WindowDrawing {
    // A renderer with a texture when SDL_RENDER_DRIVER names an accelerated
    // one, else the window's own surface.
    Automatic,
    // The window's surface: the picture is scaled on the CPU straight into
    // it, and only the rows that changed are sent to the display.
    Surface,
    // A streaming texture, updated where the picture changed and drawn whole
    // by the renderer at every frame: the way for a graphics card.
    Texture,
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // window of scale x 320 by scale x 240; 0: the default size
    ScalingChoice scaling;
    // The look; pixel-perfect also when scaling.pixelPerfect says so.
    Look look = Look::Sharp;
    WindowDrawing drawing = WindowDrawing::Automatic;
    // Where the top left corner of the window's frame (its title bar and
    // borders, as the window manager draws them) goes on the desktop; none:
    // centred. Moved onto the desktop if it would not lie wholly on it.
    std::optional<int> x;
    std::optional<int> y;
    // A window of exactly this many pixels, instead of `scale` (at most the
    // desktop's size).
    std::optional<int> width;
    std::optional<int> height;
};

// Where a window stands on the desktop, and its size, in the desktop's units:
// the corner of its frame (the same point a window manager places when it is
// asked for a place), and the size of what is inside the frame.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The frame a window manager draws around the window, in pixels a side.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where a window goes so that all of it, frame included, lies on one display
// (`usable`: each display's area that windows may take): on the display that
// holds the most of it, moved as little as it takes and made no larger than
// that display (but not below 320x240); a window that lies on no display is
// centred on the first. No displays: as wanted.
WindowGeometry fitOnDesktop(const WindowGeometry& wanted, const WindowBorders& borders,
                            const std::vector<SDL_Rect>& usable);

// Brings up SDL's video and events on a display the player can see. Without
// one SDL would fall back to a driver that shows nothing (offscreen), and the
// game would play unseen: that driver and the dummy one are used only when
// SDL_VIDEODRIVER names them. Throws WindowError, saying why, when there is
// no display.
void startVideo();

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

    // Shows `image` (320x200 or 640x200) and presents the frame. `changed`
    // lists the picture's rows that differ from the image shown before; the
    // whole picture is drawn anew when it is empty, when the image's size or
    // the window changed, or when `whole` is set.
    void present(const RgbImage& image, const std::vector<RowBand>& changed = {}, bool whole = true);

    // Draws `image` as present() would and reads the window's pixels back
    // instead of presenting them: what the player would see.
    RgbImage drawAndRead(const RgbImage& image, const std::vector<RowBand>& changed = {}, bool whole = true);

    // Once the window manager has framed the window, moves and shrinks it if
    // need be so that the frame, too, lies wholly on the desktop (the frame
    // is not known when the window opens). For each of the window's events;
    // does nothing once it has seen the frame.
    void settleOnDesktop();

    // "GLACIUS", and after it `note` unless that is empty.
    void setTitleNote(const std::string& note);

    // Draws the picture in another look from the next frame on (the host
    // shows it again at once, whole).
    void setLook(Look look);
    Look look() const { return look_; }

    void toggleFullscreen();
    bool fullscreen() const;
    // How the picture is enlarged from the next frame on.
    void setScaling(const ScalingChoice& scaling) { scaling_ = scaling; }
    const ScalingChoice& scaling() const { return scaling_; }
    // The window's place (the corner of its frame) and size when it is not on
    // the whole desktop (as it was before it went there); none for a window
    // that started there and never left it.
    std::optional<WindowGeometry> windowedGeometry() const;
    bool drawsOnTexture() const { return renderer_ != nullptr; }

    // The window's id in SDL's window events.
    Uint32 id() const { return SDL_GetWindowID(window_); }

private:
    // Draws; returns the window rows that changed (all of them: {0, height}).
    WindowBorders borders() const;
    std::vector<SDL_Rect> draw(const RgbImage& image, const std::vector<RowBand>& changed, bool whole);
    std::vector<SDL_Rect> drawOnSurface(const RgbImage& image, const std::vector<RowBand>& changed, bool whole);
    void drawOnTexture(const RgbImage& image, const std::vector<RowBand>& changed, bool whole);
    // Scales the picture, whole or where it changed; the frame rows redone.
    // Into `target` (frame row y at target + y * stride) when given, else
    // into the scaler's own frame.
    std::vector<RowBand> scale(const RgbImage& image, const PictureLayout& layout, const std::vector<RowBand>& changed,
                               bool whole, std::uint32_t* target = nullptr, std::size_t stride = 0);
    // The frame scaled aside (when no target was given), in the look's scaler.
    const std::vector<std::uint32_t>& scaledFrame() const;

    ScalingChoice scaling_;
    Look look_ = Look::Sharp;
    bool lookChanged_ = false;  // the next picture goes whole
    SharpScaler scaler_;
    CrtScaler crt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // none: the window's surface
    SDL_Texture* frame_ = nullptr;      // the scaled picture, one texel a window pixel
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    SDL_Surface* surfaceDrawn_ = nullptr;     // the surface the last picture went to
    std::optional<WindowGeometry> windowed_;  // before it went to the whole desktop
    PictureLayout layoutDrawn_;
    std::vector<SDL_Rect> desktop_;  // the displays' usable areas at the start
    bool framePending_ = false;      // the frame not seen yet
};

}  // namespace glacius::host::sdl
