#include "shell/sound_switch.h"

namespace glacius {

namespace {

// The clicks sound whatever the switch now says: they are its feedback, the
// low one for off and the high one for on. They also leave the music's octave
// at 0 or 4 for the next tune that does not set its own, as they always did.
constexpr std::string_view kClickOff = "o0f#32";
constexpr std::string_view kClickOn = "o4f#32";

}  // namespace

void soundSwitchTrap(Game& game) {
    GameState& s = game.state;
    s.soundOn += 1;
    if (s.soundOn == 2) s.soundOn = 0;
    const bool on = s.soundOn == 1;

    switch (s.screenId) {
        case 0:
            game.machine.speaker().play(on ? kClickOn : kClickOff);
            game.sprites.draw(on ? SpriteName::soundIconOn : SpriteName::soundIconOff, 294, 177);
            break;
        case 1:
            game.sprites.draw(on ? SpriteName::soundIconOnTitle : SpriteName::soundIconOffTitle, 245, 11);
            if (on) s.tuneStep = 0;  // the title tune starts again from its first note
            break;
        case 2: game.machine.speaker().play(on ? kClickOn : kClickOff); break;
        default: break;
    }
}

}  // namespace glacius
