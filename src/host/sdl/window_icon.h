// The window's icon: the program's own, drawn by the build from the same art
// as the icons the desktop's menu shows.
#pragma once

#include <SDL.h>

namespace glacius::host::sdl {

// Gives the window its icon (window managers show it in the title bar and in
// the task switcher). A window system that takes none leaves it without.
void setWindowIcon(SDL_Window* window);

}  // namespace glacius::host::sdl
