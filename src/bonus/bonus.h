// The bonus features: the animations of the high triples, the bonus bar and
// the story bonus. All are called by the win evaluation and return to it.
#pragma once

#include "shell/game.h"

namespace glacius {

void jackpotAnimation(Game& game);
void sevensAnimation(Game& game);
void sixesAnimation(Game& game);
void fivesAnimation(Game& game);
void growBonusBar(Game& game, int n);
void barCheck(Game& game);
void barRedraw(Game& game);
void storyBonus(Game& game);

}  // namespace glacius
