#include "hiscore/high_score_file.h"
#include "shell/game.h"

namespace glacius {

// The high-score file is missing on the first run: make it, then carry on at
// the title with its default entry. Nothing of the interrupted load is
// finished; the trap stays busy for the rest of the run.
Place recoverHighScoreFile(Game& game) {
    platform::Screen& screen = game.machine.screen();
    createHighScoreFile(game.state, game.machine.files());
    screen.writeModeControl(10);
    screen.setTextMode(80);
    screen.setGraphicsMode();
    return Place::TitleReset;
}

// The screen that asks the player to report a problem, then ends the
// program on any key that reaches the keyboard buffer, or at once when no
// key can come any more. Key traps that were
// on stay on: their keys do not count as "any key" here.
Place internalErrorScreen(Game& game) {
    platform::Screen& screen = game.machine.screen();
    screen.setTextMode(80);
    screen.setTextColour(7, 0, 0);
    screen.clear();
    screen.setCursorVisible(false);

    screen.locate(2, 32);
    screen.setTextColour(28);  // light red, blinking
    screen.print("W A R N I N G  !", true);
    screen.setTextColour(15);
    screen.locate(5, 32);
    screen.print("INTERNAL ERROR !", true);
    screen.setTextColour(7);
    screen.print("", true);
    screen.print("", true);

    game.dataList.setReadPosition(kContactLines.firstItem);
    for (int line = 1; line <= kContactLines.entries; ++line) {
        const std::string_view contact = game.dataList.readNext();
        screen.locateColumn(32);
        screen.print(contact, true);
    }
    screen.locate(20, 26);
    screen.print("Press any key to return to DOS", true);

    while (game.machine.keyboard().readKey().empty()) {
        // When no key can come any more (a key script played to its end),
        // nobody is there to press one: the program ends at once.
        if (!game.machine.keysMayCome()) break;
    }
    return Place::End;
}

void endProgram(Game& game) {
    // No trap routine runs any more while the program ends.
    for (const platform::TrapKey key : {platform::TrapKey::F10, platform::TrapKey::Up, platform::TrapKey::Left,
                                        platform::TrapKey::Right, platform::TrapKey::Down})
        game.machine.keyboard().setTrap(key, false);
    // Queued tones play out, then the speaker is off.
    game.machine.speaker().finish();
    platform::Screen& screen = game.machine.screen();
    // The program was started from the 80-column text screen.
    if (screen.display().mode() != platform::DisplayMode::Text80) screen.setTextMode(80);
    screen.setCursorVisible(true);
}

}  // namespace glacius
