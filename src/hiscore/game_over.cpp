// Game over, the best-score check and the high-score entry: the panel over
// the machine screen, the falling tune, the wait for Space, and for a new
// best score the fanfare, the name entry and the save.
#include <string_view>

#include "hiscore/game_over.h"
#include "hiscore/high_score_file.h"

namespace glacius {

namespace {

constexpr std::string_view kGameOverTune = "t185l16mso2eo1eo2d#o1d#o2eo1ebo0bo1go0go1f#o0f#o1e4o0e4";

// The fanfare is the intro tune, whole, with no key read meanwhile.
Place highScoreEntry(Game& game) {
    GameState& s = game.state;
    showing(game.machine, ScreenInView::NameEntry);
    if (s.soundOn == 1)
        for (int n = 1; n <= game.tables.introTune.size(); ++n) game.machine.speaker().play(game.tables.introTune(n));
    game.sprites.draw(SpriteName::hiScorePanel, 68, 87);
    // Also with the sound off: the title tune starts again at note 1.
    s.tuneStep = 0;
    nameEntry(game);

    // The table is pushed down a slot; only slot 1 is ever shown or saved.
    for (std::size_t j = GameState::kHighScoreSlots - 1; j >= 1; --j) {
        s.hiScores[j] = s.hiScores[j - 1];
        s.hiNames[j] = s.hiNames[j - 1];
    }
    s.hiScores[0] = s.score;
    s.hiNames[0] = s.newName;
    // A failed save goes to the error screen with the new entry already in
    // the table.
    saveHighScores(s, game.machine.files());
    return Place::TitleReset;
}

}  // namespace

Place gameOver(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();

    // F10 and the cursor keys stay off until the title reset turns F10 on:
    // here F10 is an ordinary, ignored key.
    for (const platform::TrapKey trap : {platform::TrapKey::F10, platform::TrapKey::Up, platform::TrapKey::Left,
                                         platform::TrapKey::Right, platform::TrapKey::Down})
        keys.setTrap(trap, false);
    game.sprites.draw(SpriteName::gameOverPanel, 75, 87);
    if (s.soundOn == 1) {
        game.machine.speaker().play(kGameOverTune);
        s.tuneStep = 0;
    }

    // Kept on purpose: every pass throws the waiting keys away before it
    // reads one, so a Space counts only when it arrives between the two, and
    // the player may have to press it more than once.
    for (;;) {
        keys.discardKeys();
        if (keys.readKey() == " ") break;
    }

    // Slot 1 only, and strictly greater: equalling the best score is not enough.
    if (s.hiScores[0] >= s.score) return Place::TitleReset;
    return highScoreEntry(game);
}

}  // namespace glacius
