#include "platform/host/sdl/sdl_window.h"

#include <algorithm>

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

Window::Window(const WindowOptions& options) : scaling_(options.scaling) {
    int scale = options.scale;
    SDL_Rect usable{0, 0, kDefaultScale * kBaseWidth, kDefaultScale * kBaseHeight};
    const bool haveBounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (scale <= 0) scale = haveBounds ? defaultScale(usable.w, usable.h) : kDefaultScale;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("GLACIUS", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kBaseWidth,
                               scale * kBaseHeight, flags);
    if (window_ == nullptr) throw WindowError(sdlError("cannot open the window"));
    SDL_SetWindowMinimumSize(window_, kBaseWidth, kBaseHeight);

    // No vsync: frames are paced by the host's own clock, so presenting
    // never holds the game up. The picture is scaled on the CPU and changes a
    // few times a second, so SDL's software renderer is all it needs, and it
    // spares a machine without a graphics card a software OpenGL (its
    // threads, its memory, its start-up); SDL_RENDER_DRIVER still chooses.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        SDL_DestroyWindow(window_);
        throw WindowError(sdlError("cannot draw in the window"));
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_ShowCursor(SDL_DISABLE);
}

Window::~Window() {
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Window::present(const RgbImage& image) {
    draw(image);
    SDL_RenderPresent(renderer_);
}

RgbImage Window::drawAndRead(const RgbImage& image) {
    draw(image);
    RgbImage out;
    SDL_GetRendererOutputSize(renderer_, &out.width, &out.height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.pixels.data(),
                             out.width * static_cast<int>(sizeof(std::uint32_t))) != 0)
        throw WindowError(sdlError("cannot read the window back"));
    for (std::uint32_t& p : out.pixels) p &= 0xFFFFFF;
    return out;
}

void Window::draw(const RgbImage& image) {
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
    }
    // The scaled words are 0xRRGGBB, which is SDL's RGB888 layout.
    const std::vector<std::uint32_t>& scaled = scaler_.scale(image, layout);
    SDL_UpdateTexture(frame_, nullptr, scaled.data(), width * static_cast<int>(sizeof(std::uint32_t)));
    const SDL_Rect frame{layout.frame.x, layout.frame.y, width, height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &frame);
}

void Window::toggleFullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace glacius::platform::sdl
