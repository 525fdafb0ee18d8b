// How long things take on the modelled PC. Every pause, and every screen and
// keyboard operation, costs time on the one clock, so that loops that run
// "without delay" keep the pace of a PC of the late 1980s on any machine, and
// no loop ever spins a core. All costs live here, in one place.
//
// The figures aim at an interpreted program on an 8 MHz PC with a CGA card:
//  - one pass of a machine waiting loop (discard keys, draw a 47x18 panel,
//    roll the lamps, read a key) comes to about 6 ms, so an idle lamp blinks
//    about once or twice a second;
//  - printing a 39-character line takes about 12 ms, so a story line types
//    itself in under half a second;
//  - setting one pixel takes about a quarter of a millisecond.
#pragma once

#include "platform/time.h"

namespace glacius::platform::costs {

// One counting step of a pause. The game's pauses run from 10 to 200 steps:
// 50 ms to a second; a lamp blinks for 20 steps (100 ms), the jackpot
// animation shows its frames for 15 to 30 steps.
inline constexpr Nanos kCountingStep = milliseconds(5);

// The fixed cost of any screen or keyboard operation: the interpreter's work
// for one statement.
inline constexpr Nanos kOperation = microseconds(250);

// Per pixel written or read by a sprite, a box or a cut.
inline constexpr Nanos kPerPixel = microseconds(6);

// Per character printed (a whole 8x8 cell).
inline constexpr Nanos kPerCharacter = microseconds(300);

// Per byte copied straight into video memory (a picture file).
inline constexpr Nanos kPerVideoByte = microseconds(1);

// Clearing the screen, and setting a display mode (which also clears it).
inline constexpr Nanos kClearScreen = milliseconds(5);
inline constexpr Nanos kSetMode = milliseconds(10);

}  // namespace glacius::platform::costs
