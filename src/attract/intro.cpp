// The intro: the logo and the figure on the intro palette, the intro tune at
// full speed, "P R E S E N T S" typed out and a blink of the figure. It runs
// once, before the sound switch exists, so the tune plays whatever the switch
// will later say.
#include <string_view>

#include "attract/attract.h"

namespace glacius {

namespace {

constexpr std::string_view kPresents = "P R E S E N T S";

enum class IntroKey { None, Skip, EndProgram };

// Space or Enter skip the rest of the intro; Esc ends the program; every
// other key is read and forgotten.
IntroKey readIntroKey(Game& game) {
    const std::string key = game.machine.keyboard().readKey();
    if (key == "\r" || key == " ") return IntroKey::Skip;
    if (key == "\x1b") return IntroKey::EndProgram;
    return IntroKey::None;
}

}  // namespace

IntroEnd intro(Game& game) {
    platform::Screen& screen = game.machine.screen();
    screen.clear();
    screen.writeModeControl(10);  // display on, colour graphics
    screen.setGraphicsMode(true);
    screen.selectPalette(0);  // black, light green, light red, yellow
    screen.clear();
    game.sprites.draw(SpriteName::introLogo, 115, 10);
    game.machine.keyboard().discardKeys();
    game.sprites.draw(SpriteName::introFigure, 155, 150);

    // A key is read before every note, so a skip never waits for a note.
    for (int n = 1; n <= game.tables.introTune.size(); ++n) {
        const IntroKey key = readIntroKey(game);
        if (key == IntroKey::Skip) return IntroEnd::Finished;
        if (key == IntroKey::EndProgram) return IntroEnd::EndProgram;
        game.machine.speaker().play(game.tables.introTune(n));
    }

    // Typed out as fast as printing goes, one more character a print.
    for (std::size_t i = 1; i <= kPresents.size(); ++i) {
        const IntroKey key = readIntroKey(game);
        if (key == IntroKey::Skip) return IntroEnd::Finished;
        if (key == IntroKey::EndProgram) return IntroEnd::EndProgram;
        screen.locate(13, 14);
        screen.print(kPresents.substr(0, i), true);
    }

    // No key is read from here on: keys pressed during the pause and the
    // blink wait in the buffer until the title loop throws them away.
    game.machine.pause(200);
    game.sprites.draw(SpriteName::introBlinkB, 158, 150);
    game.machine.pause(30);
    game.sprites.draw(SpriteName::introBlinkA, 158, 150);
    game.machine.pause(30);
    game.sprites.draw(SpriteName::introBlinkB, 158, 150);
    game.machine.pause(30);
    // Frame C is the figure's own look at that spot: the eye opens again.
    game.sprites.draw(SpriteName::introBlinkC, 158, 150);
    game.machine.pause(100);
    return IntroEnd::Finished;
}

}  // namespace glacius
