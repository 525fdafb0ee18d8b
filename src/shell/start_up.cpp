#include "platform/keyboard.h"
#include "shell/game.h"

namespace glacius {

using platform::TrapKey;

Place startUp(Game& game) {
    platform::Machine& m = game.machine;
    platform::Keyboard& keys = m.keyboard();

    // Seed the random numbers from the minutes and seconds of the time of day.
    m.random().seed(platform::Random::clockSeed(m.timeOfDay()));

    // The five key traps: off, then bound once for the whole run.
    for (const TrapKey key : {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down, TrapKey::F10})
        keys.setTrap(key, false);
    for (const TrapKey key : {TrapKey::F10, TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down})
        keys.bindTrap(key, [] {});

    // The graphics mode, cleared, with the display off.
    m.screen().setGraphicsMode();
    m.screen().clear();
    m.screen().writeModeControl(0);

    game.state.scrollGap = 2;
    return Place::TitleReset;
}

// Until the title screen exists: the display on and black, waiting for Esc.
Place titleReset(Game& game) {
    GameState& s = game.state;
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
    game.machine.screen().writeModeControl(14);
    return Place::TitleLoop;
}

Place titleLoop(Game& game) {
    platform::Keyboard& keys = game.machine.keyboard();
    keys.discardKeys();
    for (;;) {
        game.state.screenId = 1;
        if (keys.readKey() == "\x1b") return Place::End;
    }
}

}  // namespace glacius
