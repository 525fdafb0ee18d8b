// Which screen a picture of the display shows, told by what is on it: for
// the benches, which measure a screen reached by a clock and keys and must
// know that the screen reached is the one they name. Each screen is known by a mark of its
// own, taken from the picture files, the sprites cut from them and the texts
// the game prints, never from another run:
//  - the title: the title picture, with the sound icon on or off at (245,11);
//    the quit dialog: the title with the dialog's panel XORed at (132,86);
//  - the credits: the credits picture;
//  - the machine: the play picture, its phase told by the status panel at
//    (250,55) (waiting for a coin, the first lever phase, the second), or, in
//    the hold phase, the idle panel and the hold frame XORed round a reel;
//    game over and the name entry by their panels over it;
//  - a story's prompt: " PRESS RETURN " on row 23 from column 14;
//  - the internal-error screen: "INTERNAL ERROR !" in its text;
//  - the closing scroller: a 40-column text screen holding a farewell line;
//  - the final animation: a black screen but for a wandering point that
//    began at (1,0) or (0,1).
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace glacius::bench {

// The names of the screens whose marks the picture bears (none when no mark
// fits): title-music (the title with its sound icon on), title-sound-off,
// quit-dialog, credits, machine-coin, first-lever, second-lever, hold,
// game-over, name-entry,
// story-prompt, error-screen, closing-scroller, final-animation. The marks
// are read from the picture files in the build's folder.
std::vector<std::string> screensShown(const platform::RgbImage& picture);

}  // namespace glacius::bench
