// How long things take on the modelled PC. Every pause, and every screen,
// keyboard and sound operation, costs time on the one clock, so that loops
// that run "without delay" keep the pace of a PC of the late 1980s on any
// machine, and no loop ever spins a core. All costs live here, in one place.
//
// The figures aim at an 8 MHz PC/XT-class machine (an 8086, no maths
// coprocessor) with a CGA card, running the game compiled to machine code.
// There a statement that only computes on whole numbers (an assignment, a
// test, a jump, a loop step) takes a few microseconds and is not counted.
// What is counted:
//  - every statement that calls on the machine (a key read, a locate, a text
//    colour, a tone or a music string handed to the speaker, a sprite draw
//    before its bytes): 15 us, the call into the run-time library;
//  - a random draw scaled to a whole number, INT(n * RND): the draw, the
//    multiplication and INT run in software floating point, 0.5 ms;
//  - what the machine then does: a sprite drawn costs 25 us a byte of video
//    memory it covers (four pixels a byte, each row rounded up to whole
//    bytes: each byte is read, shifted into place, combined and written
//    back); a sprite cut or a box filled, which only read or only write each
//    byte, 8 us a byte; a character printed costs 20 us in a text mode (its
//    code and colour written to video memory) and 16 drawn bytes' worth,
//    400 us, in the graphics mode, where the BIOS draws its 8x8 cell.
//
// What the figures give, as the game's tests measure it (the tune table, the
// tap sweep, the reel spins, the lamp flicker, the sprite bank); the
// static_asserts at the end of this file keep the figures above:
//  - a loop that plays one entry of a note list a pass (the intro, the
//    fanfare, the title, credits and quit dialog, the closing scroller, the
//    final animation) spends 15 to 45 us between two notes, and the closing
//    scroller about 30 ms on each line's 1215 characters beside its 41
//    notes of 87 ms, the final animation 1.1 ms a pixel beside its note: every
//    such tune keeps its written length within 1.3 %, and two legato notes
//    follow each other with no silence a listener could hear;
//  - a waiting loop of the machine throws away the keys that wait at the top
//    of its pass and reads one at the bottom, so a single press is lost only
//    when it comes between the read and the next pass's discard: 15 us, the
//    discard's own key read, against a pass of 0.53 ms (the gamble and hold
//    phases: two key reads and the lamp flicker's random draw), 5.9 ms (the
//    start phase, which also draws its panel) or 7.7 ms (the lever phases,
//    which also draw their panel and the knob). A press is taken at least
//    97 % of the time in every phase, and the title, which throws keys away
//    only on entry, takes every one;
//  - a reel frame (two 19x19 tiles of 95 bytes each and its tick request)
//    takes 4.8 ms, under the 5.15 ms of its tick, also with the gamble's
//    random draw spread over its three frames: the ticks of a spin follow
//    each other back to back;
//  - the start-up cuts its sprites and loads its sheets in under half a
//    second, so the intro comes up as soon as it always did;
//  - a lamp blinks when the flicker's roll comes up (two numbers in a
//    hundred), so it blinks at the pace of the passes: about twice a second
//    in the lever phases, two and a half times in the start phase, eight
//    times in the gamble and hold phases, whose passes draw nothing.
// Pauses are counted in counting steps, whatever the statements cost.
#pragma once

#include <cstddef>

#include "platform/time.h"

namespace glacius::platform::costs {

// One counting step of a pause. The game's pauses run from 10 to 200 steps:
// 50 ms to a second; a lamp blinks for 20 steps (100 ms), the jackpot
// animation shows its frames for 15 to 30 steps.
inline constexpr Nanos kCountingStep = milliseconds(5);

// A statement that calls on the machine: the call into the run-time library
// and its arguments. Every screen, keyboard and sound operation costs it,
// before what the operation then does (the figures below).
inline constexpr Nanos kStatement = microseconds(15);

// INT(n * RND): a draw of the random generator scaled to a whole number, in
// software floating point.
inline constexpr Nanos kRandomWhole = microseconds(500);

// Per byte of video memory that a sprite draw covers: the byte read, shifted
// into place, copied or XORed in and written back.
inline constexpr Nanos kPerDrawnByte = microseconds(25);

// Per byte of video memory that a cut reads into a sprite, or that a box
// fill writes.
inline constexpr Nanos kPerCopiedByte = microseconds(8);

// Per character printed in a text mode: its code and colour written.
inline constexpr Nanos kPerTextCharacter = microseconds(20);

// Per character printed in the graphics mode: its 8x8 cell drawn from the
// font, two bytes a row.
inline constexpr Nanos kPerGraphicsCharacter = 16 * kPerDrawnByte;

// Per byte of a picture file copied straight into video memory: one block
// move.
inline constexpr Nanos kPerPictureByte = microseconds(1);

// Clearing the screen, and setting a display mode (which also clears it).
inline constexpr Nanos kClearScreen = milliseconds(5);
inline constexpr Nanos kSetMode = milliseconds(10);

// The bytes of video memory that a w x h rectangle covers in the graphics
// mode: four pixels a byte, each row rounded up to whole bytes.
constexpr std::size_t videoMemoryBytes(int width, int height) {
    return static_cast<std::size_t>((2 * width + 7) / 8) * static_cast<std::size_t>(height);
}

// The figures the notes above give, which a change to a cost must carry
// over to them.
static_assert(kStatement == microseconds(15));
static_assert(kRandomWhole == microseconds(500));
static_assert(kPerDrawnByte == microseconds(25) && kPerCopiedByte == microseconds(8));
static_assert(kPerTextCharacter == microseconds(20) && kPerGraphicsCharacter == microseconds(400));
static_assert(10 * kCountingStep == milliseconds(50) && 200 * kCountingStep == seconds(1));
static_assert(20 * kCountingStep == milliseconds(100));
static_assert(videoMemoryBytes(19, 19) == 95);

}  // namespace glacius::platform::costs
