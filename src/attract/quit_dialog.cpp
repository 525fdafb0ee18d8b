// The quit dialog: the yes/no panel over the title, with the title tune
// playing on.
#include "attract/attract.h"

namespace glacius {

bool quitDialog(Game& game) {
    platform::Keyboard& keys = game.machine.keyboard();
    showing(game.machine, ScreenInView::QuitQuestion);
    for (;;) {
        // The key is read before the note here, unlike the title loop.
        const std::string key = keys.readKey();
        titleTuneStep(game);
        if (key == "Y" || key == "y") {
            // No trap is active from here to the end of the program: F10
            // arrives as an ordinary key and the sound switch stays as it is.
            for (const platform::TrapKey trap : {platform::TrapKey::F10, platform::TrapKey::Up, platform::TrapKey::Left,
                                                 platform::TrapKey::Right, platform::TrapKey::Down})
                keys.setTrap(trap, false);
            // The panel is left standing: the text mode clears the screen.
            return false;
        }
        if (key == "N" || key == "n") {
            // A second XOR takes the panel away and gives the title back as it was.
            game.sprites.draw(SpriteName::quitDialog, 132, 86, platform::DrawAction::Xor);
            showing(game.machine, ScreenInView::Title);
            return true;
        }
    }
}

}  // namespace glacius
