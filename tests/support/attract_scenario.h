// The whole game for the tests of the title, the closing and game over
// (game_rig.h): keys pressed when something has happened, not at a time
// ("Space once the fifth note has played", "N once the dialog is up"), to hit
// a given note, letter or slide step exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_rig.h"
#include "hiscore/high_score_file.h"
#include "platform/clock.h"
#include "platform/costs.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius::testing {

inline platform::KeyStroke key(char c) { return platform::KeyStroke::ofCharacter(c); }
inline const platform::KeyStroke kEnter{13, platform::scan::kEnter};
inline const platform::KeyStroke kEsc{27, platform::scan::kEsc};
inline const platform::KeyStroke kSpace{32, platform::scan::kSpace};
inline const platform::KeyStroke kBackspace{8, platform::scan::kBackspace};
inline const platform::KeyStroke kF10 = platform::KeyStroke::extended(platform::scan::kF10);
inline const platform::KeyStroke kUp = platform::KeyStroke::extended(platform::scan::kUp);

// The real game with the built pictures and a high-score file, on a virtual
// clock at 12:34:56, with cue-driven keys.
struct ScenarioRig : GameRig {
    explicit ScenarioRig(const std::string& highScoreFile = "0,\"GLACIUS\"\r\n") : GameRig({12, 34, 56}) {
        files.writeText(kHighScoreFile, highScoreFile);
    }

    // The start-up with the intro skipped at its second note, then the title
    // reset: the title shows, the title loop has not begun.
    void toTitle() {
        keys.press([this] { return machine.speaker().counts().plays >= 1; }, kSpace);
        startUp(game);
        titleReset(game);
    }

    // The count as a long, which is 32 bits on Windows: a test never plays
    // that many notes.
    long plays() { return static_cast<long>(machine.speaker().counts().plays); }

    platform::SpeakerRecord& sound = record;
};

}  // namespace glacius::testing
