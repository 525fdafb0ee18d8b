// The game: its state, the machine it runs on, and the place dispatcher that
// moves between its screens and phases.
#pragma once

#include "platform/machine.h"
#include "shell/data_tables.h"
#include "shell/game_state.h"
#include "shell/screen_in_view.h"
#include "shell/sprite_bank.h"

namespace glacius {

// Exit statuses of the program.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitInternalError = 1;  // the internal-error screen was shown
inline constexpr int kExitTrapSpent = 3;      // an error after the error trap was already used

// Screens and phases are places: a place does its work and says where to go
// next; only the dispatcher moves between them, so a screen that has been
// left is never returned to and the stack never grows from game to game.
enum class Place {
    StartUp,
    TitleReset,
    TitleLoop,
    Credits,
    ClosingScroller,
    FinalAnimation,
    MachineEntry,
    StartPhase,
    FirstLeverPhase,
    SecondLeverPhase,
    GamblePhase,
    HoldPhase,
    WinEvaluation,
    GameOver,
    RecoverHighScoreFile,  // the error trap's one recovery: a missing high-score file at start-up
    InternalErrorScreen,   // every other error
    End,
};

struct Game {
    explicit Game(platform::Machine& m) : machine(m), sprites(m) {}

    platform::Machine& machine;
    GameState state;
    SpriteBank sprites;
    DataList dataList;
    DataTables tables;
    int exitStatus = kExitNormal;
    // The error trap takes one error for the whole run; once busy it stays busy.
    bool errorTrapBusy = false;
};

// Runs the program from `from` (the start-up) to its end; returns the exit
// status. Tests may start at another place.
int run(Game& game, Place from = Place::StartUp);

// The shell's places; the other subsystems declare theirs in their own
// headers (attract/attract.h, machine/machine.h, hiscore/game_over.h).
Place startUp(Game& game);
// The start-up's first part, before the intro: the random numbers seeded
// from the clock, the five key traps bound (all off), the graphics mode
// cleared with the display off, the sprite bank cut.
void setUpMachine(Game& game);
Place titleReset(Game& game);
Place recoverHighScoreFile(Game& game);
Place internalErrorScreen(Game& game);

// Ending the program, on every way out: queued sound finishes, the display
// goes back to the mode the program found.
void endProgram(Game& game);

}  // namespace glacius
