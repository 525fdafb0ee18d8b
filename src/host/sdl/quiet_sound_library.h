// The sound library under SDL (ALSA on Linux) prints its own lines on
// stderr when it finds no sound card, several of them, before the game can
// say "no sound" once in its own words. It lets its printer be replaced:
// this gives it one that prints nothing. Call it before SDL opens the
// audio subsystem; it does nothing where the library is not installed, or
// on systems without it.
#pragma once

namespace glacius::host::sdl {

void quietSoundLibrary();

}  // namespace glacius::host::sdl
