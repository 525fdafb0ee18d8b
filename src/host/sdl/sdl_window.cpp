/*
 * Chooses a video driver that really shows something, opens the window at a size and place that
 * fit the desktop, and draws the scaled picture into it. The constructor settles on one of two
 * ways to draw: straight into the window's surface, or through a renderer with a streaming
 * texture; later draws tell them apart by whether renderer_ is null. present and drawAndRead both
 * go through draw, which lays the picture out, has scale redo the whole frame or its changed rows,
 * and copies the result. startVideo comes before the first Window, and settleOnDesktop finishes
 * the placing once the window manager's borders are known.
 */
#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "host/sdl/window_icon.h"

namespace glacius::host::sdl {

namespace {

// The window's inside at scale 1, which is also the least size it may have; the default scale of 4
// gives 1280x960.
constexpr int kBaseWidth = 320;
constexpr int kBaseHeight = 240;
constexpr int kDefaultScale = 4;
constexpr const char* kTitle = "GLACIUS";

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// SDL's video drivers that draw into memory only.
bool showsNothing(const std::string& driver) {
    // The comparison ignores case, as the name may come from a hint typed by the user.
    return SDL_strcasecmp(driver.c_str(), "offscreen") == 0 || SDL_strcasecmp(driver.c_str(), "dummy") == 0;
}

// A variable that is set but empty counts as not set.
bool variableSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

// Starts SDL's video and events or throws WindowError. A driver asked for by name is taken as it
// is, even one that only draws into memory; without a name, such a driver counts as having no
// display.
void startVideo() {
    // SDL_GetHint also reads the environment variable of the same name, so a driver set there
    // counts as named too.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool named = asked != nullptr && *asked != '\0';
    if (!named) {
        // Every driver SDL has, in SDL's own order, but those that show nothing.
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const std::string driver = SDL_GetVideoDriver(i);
            if (showsNothing(driver)) continue;
            // Without a runtime folder there is no compositor's socket to
            // find, and the library would only complain on stderr.
            if (driver == "wayland" && !variableSet("XDG_RUNTIME_DIR")) continue;
            drivers += (drivers.empty() ? "" : ",") + driver;
        }
        if (drivers.empty()) throw WindowError("no display to open a window on (this SDL has no driver for one)");
        // SDL tries the drivers of a comma-separated list in turn, so the first that starts is
        // used. The hint has to be set before SDL_Init, which reads it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (named || driver == nullptr || !showsNothing(driver)) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);  // a driver of its own choosing: not one to play on
    }
    // The two variables are blamed only when SDL was free to choose; a named driver's failure is
    // told in SDL's own words below.
    if (!named && !variableSet("DISPLAY") && !variableSet("WAYLAND_DISPLAY"))
        throw WindowError("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    throw WindowError(std::string("no display to open a window on (") + SDL_GetError() + ")");
}

// The largest scale from 4 down to 1 at which the picture fits both ways. For 1366x728, scale 4
// needs 1280x960 and is too high, while 3 needs 960x720 and fits. Scale 1 is returned even where
// it does not fit.
int defaultScale(int usableWidth, int usableHeight) {
    int scale = kDefaultScale;
    while (scale > 1 && (scale * kBaseWidth > usableWidth || scale * kBaseHeight > usableHeight)) --scale;
    return scale;
}

// Moves and shrinks a window so that it lies, frame included, on one display. x and y are the
// frame's outer corner, width and height the inside. For example, 1280x960 wanted at 1000,100 with
// borders of 1 left, 1 right, 30 top and 1 bottom is 1282x991 outside; on a usable area of
// 1920x1050 at 0,0 it keeps its size and moves to 638,59.
WindowGeometry fitOnDesktop(const WindowGeometry& wanted, const WindowBorders& borders,
                            const std::vector<SDL_Rect>& usable) {
    if (usable.empty()) return wanted;
    const int frameWidth = borders.left + borders.right;
    const int frameHeight = borders.top + borders.bottom;
    // The area that the framed window shares with a display. Both sides must be positive before
    // they are multiplied, or two negative ones would give a positive area for a display the
    // window does not touch.
    const auto overlap = [&](const SDL_Rect& area) {
        const long long across =
            std::min(wanted.x + wanted.width + frameWidth, area.x + area.w) - std::max(wanted.x, area.x);
        const long long down =
            std::min(wanted.y + wanted.height + frameHeight, area.y + area.h) - std::max(wanted.y, area.y);
        return across > 0 && down > 0 ? across * down : 0;
    };
    const SDL_Rect* best = &usable.front();
    long long most = 0;
    for (const SDL_Rect& area : usable) {
        // Only a larger overlap replaces the best, so the earlier display wins a tie, and the
        // first one stays chosen when the window touches none.
        if (const long long covered = overlap(area); covered > most) {
            most = covered;
            best = &area;
        }
    }
    WindowGeometry fitted = wanted;
    // The least size is applied last and wins over the display's: on a very small display the
    // window may stick out, but it is never under 320x240.
    fitted.width = std::max(kBaseWidth, std::min(wanted.width, best->w - frameWidth));
    fitted.height = std::max(kBaseHeight, std::min(wanted.height, best->h - frameHeight));
    const int outerWidth = fitted.width + frameWidth;
    const int outerHeight = fitted.height + frameHeight;
    // The wanted place lies on no display, for instance because a monitor is gone: the window is
    // centred on the first.
    if (most == 0) {
        fitted.x = best->x + (best->w - outerWidth) / 2;
        fitted.y = best->y + (best->h - outerHeight) / 2;
    }
    // Left and top last: a window larger than the display keeps its title bar on it.
    fitted.x = std::max(best->x, std::min(fitted.x, best->x + best->w - outerWidth));
    fitted.y = std::max(best->y, std::min(fitted.y, best->y + best->h - outerHeight));
    return fitted;
}

namespace {

// An accelerated renderer only when one is asked for by name: on a machine
// without a graphics card, SDL's OpenGL renderer is a software OpenGL (its
// threads, its memory, its start-up), and drawing the scaled picture into the
// window's own surface costs less than any renderer.
bool wantsTexture(WindowDrawing drawing) {
    // An explicit choice decides alone; the render driver's hint counts only for Automatic.
    if (drawing != WindowDrawing::Automatic) return drawing == WindowDrawing::Texture;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && *driver != '\0' && SDL_strcasecmp(driver, "software") != 0;
}

// The window surface takes our 0xRRGGBB words as they are.
bool takesOurPixels(const SDL_Surface* surface) {
    return surface != nullptr &&
           (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

namespace {

// Each display's area that windows may take (without the desktop's panels).
// None on a driver that shows nothing: its windows are memory only, of any
// size, and its display is a made-up one.
std::vector<SDL_Rect> usableDisplays() {
    std::vector<SDL_Rect> areas;
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver == nullptr || showsNothing(driver)) return areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect area{};
        // Displays whose bounds cannot be read, or are empty, are left out, so the fitting can
        // count on a positive size.
        if (SDL_GetDisplayUsableBounds(i, &area) == 0 && area.w > 0 && area.h > 0) areas.push_back(area);
    }
    return areas;
}

}  // namespace

Window::Window(const WindowOptions& options) : scaling_(options.scaling) {
    // setLook sets scaling_.pixelPerfect from the look alone. A sharp look with the pixel-perfect
    // option therefore has to become that look first, or the option would be lost.
    setLook(options.look == Look::Sharp && options.scaling.pixelPerfect ? Look::PixelPerfect : options.look);
    const std::vector<SDL_Rect> desktop = usableDisplays();
    int scale = options.scale;
    if (SDL_Rect first{}; scale <= 0)
        scale = SDL_GetDisplayUsableBounds(0, &first) == 0 ? defaultScale(first.w, first.h) : kDefaultScale;
    // A place needs both coordinates; with only one given, the window is centred.
    const bool placed = options.x && options.y;
    WindowGeometry wanted{options.x.value_or(0), options.y.value_or(0),
                          std::max(kBaseWidth, options.width.value_or(scale * kBaseWidth)),
                          std::max(kBaseHeight, options.height.value_or(scale * kBaseHeight))};
    // The frame is not known before the window is there: the inside first
    // (which also keeps a remembered size from outgrowing the desktop).
    if (placed) {
        wanted = fitOnDesktop(wanted, {}, desktop);
    } else if (!desktop.empty()) {
        wanted.width = std::max(kBaseWidth, std::min(wanted.width, desktop.front().w));
        wanted.height = std::max(kBaseHeight, std::min(wanted.height, desktop.front().h));
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A place asked for is where a window manager puts the frame's corner.
    window_ = SDL_CreateWindow(kTitle, placed ? wanted.x : SDL_WINDOWPOS_CENTERED,
                               placed ? wanted.y : SDL_WINDOWPOS_CENTERED, wanted.width, wanted.height, flags);
    if (window_ == nullptr) throw WindowError(sdlError("cannot open the window"));
    SDL_SetWindowMinimumSize(window_, kBaseWidth, kBaseHeight);
    setWindowIcon(window_);
    SDL_ShowCursor(SDL_DISABLE);
    desktop_ = desktop;
    // Borders can be fitted only on a real desktop; settleOnDesktop does it later and clears this
    // flag.
    framePending_ = !desktop.empty();

    // No vsync: frames are paced by the host's own clock, so presenting
    // never holds the game up.
    bool texture = wantsTexture(options.drawing);
    if (!texture) {
        // This must come before the first SDL_GetWindowSurface, which may otherwise build the
        // surface on top of an accelerated renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (takesOurPixels(surface)) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(window_);
            return;
        }
        texture = true;  // a surface of another pixel layout: let a renderer convert
    }
    // Reached without Texture asked for only when the surface had another pixel layout. The
    // software renderer is then preferred, unless a hint already names one.
    if (options.drawing != WindowDrawing::Texture && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        // The destructor does not run when the constructor throws, so the window is released here.
        SDL_DestroyWindow(window_);
        throw WindowError(sdlError("cannot draw in the window"));
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

Window::~Window() {
    // The texture goes before its renderer, because SDL_DestroyRenderer frees the textures that
    // belong to it and frame_ would then point to freed memory.
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

// Draws and shows. A renderer presents its whole output each time; the surface way passes on only
// the rectangles that changed, and does nothing when there are none.
void Window::present(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    const std::vector<SDL_Rect> rects = draw(image, changed, whole);
    if (renderer_ != nullptr) {
        SDL_RenderPresent(renderer_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

// Draws the same way as present but reads the pixels back instead of showing them. With a renderer
// the reading has to come before any SDL_RenderPresent, after which the back buffer's contents are
// no longer defined.
RgbImage Window::drawAndRead(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    draw(image, changed, whole);
    RgbImage out;
    if (renderer_ == nullptr) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) throw WindowError(sdlError("cannot read the window back"));
        out.width = surface->w;
        out.height = surface->h;
        out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        // Copied row by row, because the surface's pitch may be longer than its visible pixels.
        for (int y = 0; y < out.height; ++y)
            std::memcpy(
                out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width),
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                static_cast<std::size_t>(out.width) * sizeof(std::uint32_t));
    } else {
        SDL_GetRendererOutputSize(renderer_, &out.width, &out.height);
        out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.pixels.data(),
                                 out.width * static_cast<int>(sizeof(std::uint32_t))) != 0)
            throw WindowError(sdlError("cannot read the window back"));
    }
    // The top byte may hold alpha or leftovers; without it the words are plain 0xRRGGBB and can be
    // compared.
    for (std::uint32_t& p : out.pixels) p &= 0xFFFFFF;
    return out;
}

// The rectangles matter only to the surface way; the texture way returns none, as present does not
// look at them there.
std::vector<SDL_Rect> Window::draw(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    if (renderer_ == nullptr) return drawOnSurface(image, changed, whole);
    drawOnTexture(image, changed, whole);
    return {};
}

// Scales into target, whose rows lie stride words apart, or into the scaler's own buffer when
// target is null. Returns the rows that were redrawn, counted from the top of the scaled frame and
// not of the window.
std::vector<RowBand> Window::scale(const RgbImage& image, const PictureLayout& layout,
                                   const std::vector<RowBand>& changed, bool whole, std::uint32_t* target,
                                   std::size_t stride) {
    const bool crt = look_ == Look::Crt;
    const int width = std::max(1, layout.frame.width);
    const int height = std::max(1, layout.frame.height);
    // Redoing single bands builds on an earlier full scaling of the same shape. When the scaler in
    // use last worked for another image or size, the whole frame is done even if the caller did
    // not ask for it.
    if (whole || (crt ? !crt_.matches(image, width, height) : !scaler_.matches(image, layout))) {
        if (crt && target != nullptr)
            crt_.scaleInto(image, width, height, target, stride);
        else if (crt)
            crt_.scale(image, width, height);
        else if (target != nullptr)
            scaler_.scaleInto(image, layout, target, stride);
        else
            scaler_.scale(image, layout);
        return {RowBand{0, height}};
    }
    std::vector<RowBand> rows;
    for (const RowBand& band : changed) {
        RowBand done;
        if (crt)
            done = target != nullptr ? crt_.rescaleInto(image, band, target, stride) : crt_.rescale(image, band);
        else
            done = target != nullptr ? scaler_.rescaleInto(image, band, target, stride) : scaler_.rescale(image, band);
        if (done.first >= done.end) continue;
        // Bands that touch or overlap become one: 0 to 12 and 10 to 20 give 0 to 20. This counts
        // on the changed bands coming from top to bottom, since only the end of the last one is
        // moved.
        if (!rows.empty() && rows.back().end >= done.first)
            rows.back().end = std::max(rows.back().end, done.end);
        else
            rows.push_back(done);
    }
    return rows;
}

// The buffer that scale fills when it is called without a target, with rows following each other
// without padding.
const std::vector<std::uint32_t>& Window::scaledFrame() const {
    return look_ == Look::Crt ? crt_.frame() : scaler_.frame();
}

std::vector<SDL_Rect> Window::drawOnSurface(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    // Asked for at every draw, because SDL replaces the surface when the window changes size and
    // the old pointer is then no longer valid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return {};
    const PictureLayout layout = layoutPicture(surface->w, surface->h, image.width, image.height, scaling_);
    // A new surface holds nothing of the last frame, a new layout moves the bars, and a new look
    // changes every pixel, so each of them forces a whole redraw.
    whole = whole || lookChanged_ || surface != surfaceDrawn_ || !(layout == layoutDrawn_);
    lookChanged_ = false;
    surfaceDrawn_ = surface;
    layoutDrawn_ = layout;
    const int width = std::max(1, layout.frame.width);
    const int height = std::max(1, layout.frame.height);
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    // Only a whole redraw clears; a partial one touches rows of the frame alone, so the bars stay
    // as they were.
    if (whole) SDL_FillRect(surface, nullptr, 0);  // the bars
    const auto rowOf = [surface](int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * surface->pitch);
    };
    std::vector<RowBand> rows;
    // The scalers are given a pointer and a stride but not the window's bounds, so they may write
    // directly only when the whole frame lies inside.
    if (layout.frame.x >= 0 && layout.frame.y >= 0 && layout.frame.x + width <= surface->w &&
        layout.frame.y + height <= surface->h) {
        // The frame lies in the window: scaled straight into its pixels, so
        // that no copy of a frame of the window's size is kept.
        rows = scale(image, layout, changed, whole, rowOf(layout.frame.y) + layout.frame.x,
                     static_cast<std::size_t>(surface->pitch) / sizeof(std::uint32_t));
    } else {
        // A frame larger than the window (a window smaller than its least
        // size): scaled aside, and the part inside the window copied.
        rows = scale(image, layout, changed, whole);
        const std::vector<std::uint32_t>& scaled = scaledFrame();
        // The columns of the window that the frame covers. A frame 320 wide at x -10 in a window
        // 300 wide gives left 0 and right 300, and the copy starts at the frame's column 10.
        const int left = std::max(0, layout.frame.x);
        const int right = std::min(surface->w, layout.frame.x + width);
        for (const RowBand& band : rows)
            for (int y = band.first; y < band.end; ++y) {
                const int windowY = layout.frame.y + y;
                if (windowY < 0 || windowY >= surface->h || left >= right) continue;
                std::memcpy(rowOf(windowY) + left,
                            scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                (left - layout.frame.x),
                            static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
            }
    }
    if (locked) SDL_UnlockSurface(surface);
    // The bars were cleared too, so the entire surface has to be shown.
    if (whole) return {SDL_Rect{0, 0, surface->w, surface->h}};
    std::vector<SDL_Rect> rects;
    // Moves the bands from the frame's rows to the window's: rows 40 to 60 of a frame at y 20
    // become a rectangle at y 60, 20 rows high.
    for (const RowBand& band : rows)
        rects.push_back(SDL_Rect{std::max(0, layout.frame.x), layout.frame.y + band.first, std::min(surface->w, width),
                                 band.end - band.first});
    return rects;
}

// Keeps a texture of exactly the scaled frame's size, so the renderer copies it without scaling
// again and only changed rows are uploaded.
void Window::drawOnTexture(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureLayout layout = layoutPicture(outputWidth, outputHeight, image.width, image.height, scaling_);
    const int width = std::max(1, layout.frame.width);
    const int height = std::max(1, layout.frame.height);
    if (frame_ == nullptr || width != frameWidth_ || height != frameHeight_) {
        if (frame_ != nullptr) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (frame_ == nullptr) throw WindowError(sdlError("cannot make the picture texture"));
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
        frameWidth_ = width;
        frameHeight_ = height;
        // A new texture's contents are undefined, so every row must be uploaded once.
        whole = true;
    }
    whole = whole || lookChanged_;
    lookChanged_ = false;
    // The scaled words are 0xRRGGBB, which is SDL's RGB888 layout.
    for (const RowBand& band : scale(image, layout, changed, whole)) {
        const SDL_Rect rows{0, band.first, width, band.end - band.first};
        SDL_UpdateTexture(frame_, &rows,
                          scaledFrame().data() + static_cast<std::size_t>(band.first) * static_cast<std::size_t>(width),
                          width * static_cast<int>(sizeof(std::uint32_t)));
    }
    const SDL_Rect frame{layout.frame.x, layout.frame.y, width, height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Cleared and copied at each call, even when no row changed, because the renderer's back
    // buffer need not survive a present.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &frame);
}

void Window::setTitleNote(const std::string& note) {
    SDL_SetWindowTitle(window_, note.empty() ? kTitle : (std::string(kTitle) + " - " + note).c_str());
}

// Draws nothing itself: lookChanged_ makes the next draw a whole one, and the flag is cleared
// there.
void Window::setLook(Look look) {
    look_ = look;
    scaling_.pixelPerfect = look == Look::PixelPerfect;
    lookChanged_ = true;
}

void Window::toggleFullscreen() {
    // Kept before the switch, since afterwards SDL reports the size of the whole desktop.
    if (!fullscreen()) windowed_ = windowedGeometry();
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The second half of the constructor's fitting, meant to be called again until the window has a
// frame. It acts once: after the borders are known the flag is cleared, so a window the player
// moves later is left alone. In fullscreen it waits.
void Window::settleOnDesktop() {
    if (!framePending_ || fullscreen()) return;
    const WindowBorders frame = borders();
    if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;  // not framed yet
    framePending_ = false;
    const std::optional<WindowGeometry> now = windowedGeometry();
    if (!now) return;
    const WindowGeometry fitted = fitOnDesktop(*now, frame, desktop_);
    if (fitted == *now) return;
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
    // SDL places the inside, while fitted holds the frame's corner, so the borders are added back:
    // a corner at y 59 under a title bar of 30 puts the inside at 89.
    SDL_SetWindowPosition(window_, fitted.x + frame.left, fitted.y + frame.top);
}

WindowBorders Window::borders() const {
    WindowBorders frame;
    // Borders that cannot be read count as zero, which settleOnDesktop takes as not framed yet.
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
    return frame;
}

// The frame's outer corner with the inside's size, the form that fitOnDesktop and the window
// options use. In fullscreen it is the geometry that toggleFullscreen kept.
std::optional<WindowGeometry> Window::windowedGeometry() const {
    if (fullscreen()) return windowed_;
    // SDL tells where the inside is; a window manager places the frame.
    WindowGeometry geometry;
    SDL_GetWindowPosition(window_, &geometry.x, &geometry.y);
    SDL_GetWindowSize(window_, &geometry.width, &geometry.height);
    const WindowBorders frame = borders();
    geometry.x -= frame.left;
    geometry.y -= frame.top;
    return geometry;
}

// SDL's desktop flag contains the bit of plain fullscreen too, so this is true for either kind.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace glacius::host::sdl
