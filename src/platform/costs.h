// How long things take on the modelled PC. Every pause, and every screen,
// keyboard and sound operation, costs time on the one clock, so that loops
// that run "without delay" keep the pace of a PC of the late 1980s on any
// machine, and no loop ever spins a core. All costs live here, in one place.
//
// The figures aim at an interpreted program on an 8 MHz PC with a CGA card.
// There the interpreter's work for a statement is what costs; what a
// statement asks of the machine (copying a sprite, filling a box, setting a
// pixel) runs in machine code and adds little. So:
//  - every statement costs a millisecond and a half, whether it calls on the
//    machine (a key read, a sprite draw, a tone request) or only computes and
//    tests (the lamp flicker's roll and its tests);
//  - a pass of any of the machine's waiting loops (discard the keys, the
//    phase's drawing, the lamp flicker, read a key) comes to 10 to 15 ms, so
//    an idle lamp blinks one to two times a second in every phase (the title
//    and the credits are paced by their notes, or run without delay, a key
//    read or two a pass, with the sound off);
//  - a 47x18 status panel costs 2.2 ms, a 19x19 reel tile 1.8 ms, so a reel
//    frame (two tiles and its tick request) takes 5.1 ms, just under the
//    5.2 ms of its tick: the ticks of a spin follow each other back to back;
//  - printing a 39-character line takes about 13 ms, so a story line types
//    itself in under half a second.
// Tunes are paced by their notes and pauses by their counting steps, whatever
// the statements cost.
#pragma once

#include "platform/time.h"

namespace glacius::platform::costs {

// One counting step of a pause. The game's pauses run from 10 to 200 steps:
// 50 ms to a second; a lamp blinks for 20 steps (100 ms), the jackpot
// animation shows its frames for 15 to 30 steps.
inline constexpr Nanos kCountingStep = milliseconds(5);

// The interpreter's work for one statement: reading it, finding its
// variables, evaluating its expressions.
inline constexpr Nanos kStatement = microseconds(1500);

// The fixed cost of any screen, keyboard or sound operation: the statement
// that asks for it. What the operation then does is added by the figures
// below.
inline constexpr Nanos kOperation = kStatement;

// Per pixel written or read by a sprite draw, a box or a cut: machine code
// moving a few bits.
inline constexpr Nanos kPerPixel = 800;

// Per character printed (a whole 8x8 cell drawn by the BIOS).
inline constexpr Nanos kPerCharacter = microseconds(300);

// Per byte copied straight into video memory (a picture file).
inline constexpr Nanos kPerVideoByte = microseconds(1);

// Clearing the screen, and setting a display mode (which also clears it).
inline constexpr Nanos kClearScreen = milliseconds(5);
inline constexpr Nanos kSetMode = milliseconds(10);

}  // namespace glacius::platform::costs
