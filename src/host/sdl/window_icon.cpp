#include "host/sdl/window_icon.h"

#include <cstdint>

namespace glacius::host::sdl {

namespace {

// picturegen --icons writes it into the build's icon folder.
constexpr std::uint32_t kIconPixels[] = {
#include "window_icon.inc"
};
constexpr int kIconSize = 64;
static_assert(sizeof kIconPixels / sizeof kIconPixels[0] == kIconSize * kIconSize);

}  // namespace

void setWindowIcon(SDL_Window* window) {
    // SDL copies the pixels; the surface only lends them the layout.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kIconPixels), kIconSize,
                                                           kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace glacius::host::sdl
