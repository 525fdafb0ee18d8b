// Game over, the best-score check, the high-score entry and the name entry.
#pragma once

#include "shell/game.h"

namespace glacius {

Place gameOver(Game& game);
void nameEntry(Game& game);

}  // namespace glacius
