// Which of the game's screens is in view, as the game last said: left with
// the machine as a small tag (Machine::setScreenTag), which changes nothing on
// the screen, costs no time and is never read by the game itself. The
// program reads it to tell the player which keys the screen in view takes.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace glacius {

enum class ScreenInView : std::uint8_t {
    StartingUp,      // the start-up, before the intro shows
    Intro,           // the intro and its tune
    Title,           // the title screen and its tune
    Credits,         // the credits picture
    QuitQuestion,    // the yes/no panel over the title
    MachineWaiting,  // the machine waits for a coin
    Lever,           // TAKE or MORE: the first lever phase
    RiskSpin,        // RISK or SPIN: the second lever phase
    Gamble,          // the gamble: the cursor picks a reel
    Hold,            // the hold: up to two reels held, the others spin
    Paying,          // the reels are scored and the win paid
    Story,           // a story screen
    StoryPrompt,     // a story waits for RETURN
    GameOver,        // the game-over panel waits for Space
    NameEntry,       // a new best score: three letters for its name
    Closing,         // the closing sequence
    InternalError,   // the internal-error screen
};

inline void showing(platform::Machine& machine, ScreenInView screen) {
    machine.setScreenTag(static_cast<std::uint8_t>(screen));
}

inline ScreenInView screenInView(const platform::Machine& machine) {
    return static_cast<ScreenInView>(machine.screenTag());
}

}  // namespace glacius
