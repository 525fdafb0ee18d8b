#include "attract/attract.h"
#include "hiscore/high_score_file.h"
#include "machine/machine.h"
#include "platform/keyboard.h"
#include "shell/game.h"
#include "shell/picture_file.h"
#include "shell/sound_switch.h"

namespace glacius {

using platform::TrapKey;

void setUpMachine(Game& game) {
    platform::Machine& m = game.machine;
    platform::Keyboard& keys = m.keyboard();

    // The random numbers, from the minutes and seconds of the time of day:
    // two starts at the same minute and second of any hour play alike.
    m.random().seed(platform::Random::clockSeed(m.timeOfDay()));

    // The five key traps: off, then bound once for the whole run; only their
    // on/off state changes from here on.
    for (const TrapKey key : {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down, TrapKey::F10})
        keys.setTrap(key, false);
    keys.bindTrap(TrapKey::F10, [&game] { soundSwitchTrap(game); });
    keys.bindTrap(TrapKey::Up, [&game] { leverUpHandler(game); });
    keys.bindTrap(TrapKey::Left, [&game] { cursorLeftHandler(game); });
    keys.bindTrap(TrapKey::Right, [&game] { cursorRightHandler(game); });
    keys.bindTrap(TrapKey::Down, [&game] { downKeyHandler(game); });

    // The graphics mode, cleared, with the display off: the sprite bank is cut
    // from the sheets unseen.
    m.screen().setGraphicsMode();
    m.screen().clear();
    m.screen().writeModeControl(0);
    game.sprites.build();
}

Place startUp(Game& game) {
    platform::Machine& m = game.machine;
    GameState& s = game.state;

    // No file is ever left open between two operations, and the error trap
    // is the dispatcher's: it stands from here to the end of the run.
    setUpMachine(game);

    game.tables.introTune = fillTable(game.dataList, kIntroTune);
    showing(game.machine, ScreenInView::Intro);
    if (intro(game) == IntroEnd::EndProgram) return Place::End;
    m.screen().clear();

    s.soundOn = 1;
    s.scrollGap = 2;
    game.tables.scrollLines = fillTable(game.dataList, kScrollLines);
    s.scrollTuneStep = 0;
    s.scrollTuneRound = 0;
    game.tables.scrollTune = fillTable(game.dataList, kScrollTune);
    game.tables.titleTune = fillTable(game.dataList, kTitleTune);
    s.tuneStep = 0;

    // A missing file is not an error here: the error trap makes it.
    loadHighScores(s, m.files());
    return Place::TitleReset;
}

Place titleReset(Game& game) {
    GameState& s = game.state;
    platform::Screen& screen = game.machine.screen();
    s.startSpinDone = 0;
    s.hold1 = s.hold2 = s.hold3 = 0;
    s.leverY = 56;
    s.leverMode = 1;
    s.storyCount = 0;
    s.holdsUsed = 0;
    s.score = 0.0F;
    s.bonusBarX = 2;
    s.coinRowEnd = 322;
    s.digitRowY = 192;

    showPicture(game.machine, "pingtitl.pix");
    screen.locate(25, 24);
    screen.print(s.hiNames[0], false);
    scoreDisplay(game);
    // No sound indicator is drawn: the title picture shows its own until F10.
    // tuneStep is left as it is, so a return from the credits lets the title
    // tune run on.
    game.machine.keyboard().setTrap(TrapKey::F10, true);
    return Place::TitleLoop;
}

}  // namespace glacius
