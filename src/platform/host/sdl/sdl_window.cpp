#include "platform/host/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

namespace glacius::platform::sdl {

namespace {

constexpr int kBaseWidth = 320;
constexpr int kBaseHeight = 240;
constexpr int kDefaultScale = 4;

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

int defaultScale(int usableWidth, int usableHeight) {
    int scale = kDefaultScale;
    while (scale > 1 && (scale * kBaseWidth > usableWidth || scale * kBaseHeight > usableHeight)) --scale;
    return scale;
}

namespace {

// An accelerated renderer only when one is asked for by name: on a machine
// without a graphics card, SDL's OpenGL renderer is a software OpenGL (its
// threads, its memory, its start-up), and drawing the scaled picture into the
// window's own surface costs less than any renderer.
bool wantsTexture(WindowDrawing drawing) {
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

Window::Window(const WindowOptions& options) : scaling_(options.scaling) {
    int scale = options.scale;
    SDL_Rect usable{0, 0, kDefaultScale * kBaseWidth, kDefaultScale * kBaseHeight};
    const bool haveBounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (scale <= 0) scale = haveBounds ? defaultScale(usable.w, usable.h) : kDefaultScale;
    const int width = std::max(kBaseWidth, options.width.value_or(scale * kBaseWidth));
    const int height = std::max(kBaseHeight, options.height.value_or(scale * kBaseHeight));

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("GLACIUS", options.x.value_or(SDL_WINDOWPOS_CENTERED),
                               options.y.value_or(SDL_WINDOWPOS_CENTERED), width, height, flags);
    if (window_ == nullptr) throw WindowError(sdlError("cannot open the window"));
    SDL_SetWindowMinimumSize(window_, kBaseWidth, kBaseHeight);
    SDL_ShowCursor(SDL_DISABLE);

    // No vsync: frames are paced by the host's own clock, so presenting
    // never holds the game up.
    bool texture = wantsTexture(options.drawing);
    if (!texture) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (takesOurPixels(surface)) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(window_);
            return;
        }
        texture = true;  // a surface of another pixel layout: let a renderer convert
    }
    if (options.drawing != WindowDrawing::Texture && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        SDL_DestroyWindow(window_);
        throw WindowError(sdlError("cannot draw in the window"));
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

Window::~Window() {
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Window::present(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    const std::vector<SDL_Rect> rects = draw(image, changed, whole);
    if (renderer_ != nullptr) {
        SDL_RenderPresent(renderer_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

RgbImage Window::drawAndRead(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    draw(image, changed, whole);
    RgbImage out;
    if (renderer_ == nullptr) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) throw WindowError(sdlError("cannot read the window back"));
        out.width = surface->w;
        out.height = surface->h;
        out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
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
    for (std::uint32_t& p : out.pixels) p &= 0xFFFFFF;
    return out;
}

std::vector<SDL_Rect> Window::draw(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    if (renderer_ == nullptr) return drawOnSurface(image, changed, whole);
    drawOnTexture(image, changed, whole);
    return {};
}

std::vector<RowBand> Window::scale(const RgbImage& image, const PictureLayout& layout,
                                   const std::vector<RowBand>& changed, bool whole) {
    if (whole || !scaler_.matches(image, layout)) {
        scaler_.scale(image, layout);
        return {RowBand{0, std::max(1, layout.frame.height)}};
    }
    std::vector<RowBand> rows;
    for (const RowBand& band : changed) {
        const RowBand done = scaler_.rescale(image, band);
        if (done.first >= done.end) continue;
        if (!rows.empty() && rows.back().end >= done.first)
            rows.back().end = std::max(rows.back().end, done.end);
        else
            rows.push_back(done);
    }
    return rows;
}

std::vector<SDL_Rect> Window::drawOnSurface(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return {};
    const PictureLayout layout = layoutPicture(surface->w, surface->h, image.width, image.height, scaling_);
    whole = whole || surface != surfaceDrawn_ || !(layout == layoutDrawn_);
    const std::vector<RowBand> rows = scale(image, layout, changed, whole);
    surfaceDrawn_ = surface;
    layoutDrawn_ = layout;
    if (whole) SDL_FillRect(surface, nullptr, 0);  // the bars
    const int width = std::max(1, layout.frame.width);
    const std::vector<std::uint32_t>& scaled = scaler_.frame();
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    std::vector<SDL_Rect> rects;
    for (const RowBand& band : rows) {
        for (int y = band.first; y < band.end; ++y) {
            const int windowY = layout.frame.y + y;
            if (windowY < 0 || windowY >= surface->h) continue;
            const int left = std::max(0, layout.frame.x);
            const int right = std::min(surface->w, layout.frame.x + width);
            if (left >= right) continue;
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(windowY) * surface->pitch);
            std::memcpy(
                out + left,
                scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + (left - layout.frame.x),
                static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
        }
        rects.push_back(SDL_Rect{std::max(0, layout.frame.x), layout.frame.y + band.first, std::min(surface->w, width),
                                 band.end - band.first});
    }
    if (locked) SDL_UnlockSurface(surface);
    if (whole) return {SDL_Rect{0, 0, surface->w, surface->h}};
    return rects;
}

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
        whole = true;
    }
    // The scaled words are 0xRRGGBB, which is SDL's RGB888 layout.
    for (const RowBand& band : scale(image, layout, changed, whole)) {
        const SDL_Rect rows{0, band.first, width, band.end - band.first};
        SDL_UpdateTexture(
            frame_, &rows,
            scaler_.frame().data() + static_cast<std::size_t>(band.first) * static_cast<std::size_t>(width),
            width * static_cast<int>(sizeof(std::uint32_t)));
    }
    const SDL_Rect frame{layout.frame.x, layout.frame.y, width, height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &frame);
}

void Window::toggleFullscreen() {
    if (!fullscreen()) windowed_ = windowedGeometry();
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::optional<WindowGeometry> Window::windowedGeometry() const {
    if (fullscreen()) return windowed_;
    WindowGeometry geometry;
    SDL_GetWindowPosition(window_, &geometry.x, &geometry.y);
    SDL_GetWindowSize(window_, &geometry.width, &geometry.height);
    return geometry;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace glacius::platform::sdl
