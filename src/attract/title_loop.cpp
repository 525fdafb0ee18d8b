// The title loop and the credits loop: the title tune one note a pass, and
// the keys that leave the title.
#include "attract/attract.h"
#include "shell/picture_file.h"

namespace glacius {

namespace {

constexpr int kTitleTuneLength = 202;

}  // namespace

// The note is played in the foreground, so it paces the loop that calls the
// step; with the sound off the step costs no time at all.
void titleTuneStep(Game& game) {
    GameState& s = game.state;
    ++s.tuneStep;
    if (s.tuneStep > kTitleTuneLength) s.tuneStep = 1;
    if (s.soundOn == 1) game.machine.speaker().play(game.tables.titleTune(s.tuneStep));
}

Place titleLoop(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();
    // Once on entry only: keys left over from the intro or the last game go.
    keys.discardKeys();
    for (;;) {
        // Every pass, so that F10 draws the title's indicator even after the
        // quit dialog has been declined.
        s.screenId = 1;
        titleTuneStep(game);
        const std::string key = keys.readKey();
        if (key == "F" || key == "f") {
            // The credits picture has no indicator of its own: F10 there
            // draws the play screen's, at the same place.
            s.screenId = 0;
            showPicture(game.machine, "pingfrom.pix");
            return Place::Credits;
        }
        if (key == "\r") {
            s.screenId = 0;
            // Back to normal articulation for the machine's sounds; it plays
            // nothing, so it is done whatever the sound switch says.
            game.machine.speaker().play("mn");
            s.digitRowY = 1;
            // tuneStep stays: the title tune resumes there unless something
            // resets it before the next title.
            return Place::MachineEntry;
        }
        if (key == "\x1b") {
            game.sprites.draw(SpriteName::quitDialog, 132, 86, platform::DrawAction::Xor);
            if (!quitDialog(game)) return Place::ClosingScroller;
        }
    }
}

Place creditsLoop(Game& game) {
    platform::Keyboard& keys = game.machine.keyboard();
    for (;;) {
        // Kept on purpose: the discard at the top of every pass swallows any
        // key that arrived during the note, so a key counts only when it
        // comes between the discard and the read.
        keys.discardKeys();
        titleTuneStep(game);
        const std::string key = keys.readKey();
        // The title reset builds the title afresh; the tune runs on.
        if (key == "\r" || key == "\x1b") return Place::TitleReset;
    }
}

}  // namespace glacius
