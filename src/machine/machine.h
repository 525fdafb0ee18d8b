// The slot machine: the machine screen and its phases, the reels, the holds
// and the gamble, the payout table, the score display and the credit payout.
#pragma once

#include "shell/game.h"

namespace glacius {

// The places of the machine.
Place machineEntry(Game& game);
Place startPhase(Game& game);
Place firstLeverPhase(Game& game);
Place secondLeverPhase(Game& game);
Place gamblePhase(Game& game);
Place holdPhase(Game& game);
Place winEvaluation(Game& game);

// The trap routines of the cursor keys, bound at start-up.
void leverUpHandler(Game& game);
void downKeyHandler(Game& game);
void cursorLeftHandler(Game& game);
void cursorRightHandler(Game& game);

// Subroutines that other subsystems call.
void scoreDisplay(Game& game);
void creditPayout(Game& game);
void winJingle(Game& game);
void lampFlicker(Game& game);

}  // namespace glacius
