// The sound switch on F10.
#pragma once

#include "shell/game.h"

namespace glacius {

// The trap routine of F10: flips soundOn between 1 and 0 and shows it where
// screenId says: on the play screen (and the credits) a click and the
// speaker icon, on the title the small indicator (switching on there also
// restarts the title tune), on a story screen only the click.
void soundSwitchTrap(Game& game);

}  // namespace glacius
