// The game: its state, the machine it runs on, and the place dispatcher that
// moves between its screens and phases.
#pragma once

#include "platform/machine.h"
#include "shell/game_state.h"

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
    End,
};

struct Game {
    explicit Game(platform::Machine& m) : machine(m) {}

    platform::Machine& machine;
    GameState state;
    int exitStatus = kExitNormal;
    bool errorTrapBusy = false;
};

// Runs the program from its start-up to its end; returns the exit status.
int run(Game& game);

Place startUp(Game& game);
Place titleReset(Game& game);
Place titleLoop(Game& game);

}  // namespace glacius
