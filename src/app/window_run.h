// The windowed run of glacius: the game on real time in a window, with sound.
#pragma once

#include "app/command_line.h"

namespace glacius::app {

// Runs the game in a window; returns the exit status. With no display to
// open a window on it says so in one line, suggests --headless and returns 2.
int runWindowed(const Options& options);

}  // namespace glacius::app
