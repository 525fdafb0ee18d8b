// The attract sequence and the exit dialogs: the intro, the title and credits
// loops, the quit dialog, the closing scroller and the final animation.
#pragma once

#include "shell/game.h"

namespace glacius {

enum class IntroEnd { Finished, EndProgram };

// The intro, once at start-up: returns when it has run or was skipped with
// Space or Enter; EndProgram when Esc was pressed.
IntroEnd intro(Game& game);

Place titleLoop(Game& game);
Place creditsLoop(Game& game);
// Called by the title loop with the dialog drawn; returns true when the
// player declined (the dialog is erased again), false when the closing
// sequence is to run.
bool quitDialog(Game& game);
Place closingScroller(Game& game);
Place finalAnimation(Game& game);

// One note of the title tune, and of the scroll tune, with their wrap rules.
void titleTuneStep(Game& game);
void scrollTuneStep(Game& game);

}  // namespace glacius
