// Hold play: the gamble phase and the hold phase, the hold cursor's key-trap
// routines and the hold branch of the Down key.
//
// The cursor and the hold markers are one sprite, always XOR-drawn, so the
// frame shows at a reel exactly when one of the two is there: the cursor, or
// the reel's hold. Where the cursor stands on a held reel the two drawings
// cancel and no frame shows. Every routine here draws the frame once per
// change to keep that so.
#include <initializer_list>
#include <string>

#include "machine/machine_parts.h"

namespace glacius {

using namespace slot;
using platform::TrapKey;

namespace {

void drawFrame(Game& game, int cursorX) {
    game.sprites.draw(SpriteName::holdCursor, cursorX, kCursorY, platform::DrawAction::Xor);
}

int& holdFlagAt(GameState& s, int cursorX) {
    if (cursorX == kLeftCursorX) return s.hold1;
    if (cursorX == kMiddleCursorX) return s.hold2;
    return s.hold3;
}

void drawReelDigit(Game& game, int x, int digit) {
    game.sprites.draw(digitSprite(SpriteName::reelDigit0, digit), x, kReelY);
}

// A side reel at reelX tries up to 15 times to come up with the middle
// reel's digit. A miss leaves 0, whatever the reel showed before.
void gambleSideReel(Game& game, int& reel) {
    GameState& s = game.state;
    for (s.gambleTry = 1; s.gambleTry <= 15; ++s.gambleTry) {
        gambleFlicker(game);
        if (s.spinDigit == s.reel2) {
            drawReelDigit(game, s.reelX, s.reel2);
            reel = s.reel2;
            return;
        }
    }
    drawReelDigit(game, s.reelX, 0);
    reel = 0;
}

// The middle reel has two targets: the left reel's digit, then the right's.
void gambleMiddleReel(Game& game) {
    GameState& s = game.state;
    for (s.gambleTry = 1; s.gambleTry <= 15; ++s.gambleTry) {
        gambleFlicker(game);
        if (s.spinDigit == s.reel1) {
            drawReelDigit(game, s.reelX, s.reel1);
            s.reel2 = s.reel1;
            return;
        }
        if (s.spinDigit == s.reel3) {
            drawReelDigit(game, s.reelX, s.reel3);
            s.reel2 = s.reel3;
            return;
        }
    }
    drawReelDigit(game, kMiddleReelX, 0);
    s.reel2 = 0;
}

Place gambleEnd(Game& game) {
    setTraps(game, {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down}, false);
    drawFrame(game, game.state.cursorX);  // removes the cursor
    return Place::WinEvaluation;
}

// The re-spin, then every frame off the screen: first the markers of held
// reels the cursor is not on, then the cursor where it stands on a reel that
// is not held.
Place holdPhaseEnd(Game& game) {
    GameState& s = game.state;
    reSpin(game);
    for (const int x : {kLeftCursorX, kMiddleCursorX, kRightCursorX})
        if (holdFlagAt(s, x) == 1 && s.cursorX != x) drawFrame(game, x);
    for (const int x : {kLeftCursorX, kMiddleCursorX, kRightCursorX})
        if (holdFlagAt(s, x) == 0 && s.cursorX == x) drawFrame(game, x);
    s.hold1 = s.hold2 = s.hold3 = 0;
    s.holdsUsed = 0;
    return Place::WinEvaluation;
}

// Both cursor keys: the frame off at the old place, on at the new one.
void moveCursor(Game& game, int step) {
    GameState& s = game.state;
    setTraps(game, {TrapKey::Left, TrapKey::Right, TrapKey::Up}, false);
    drawFrame(game, s.cursorX);
    s.cursorX += step;
    if (s.cursorX < kLeftCursorX) s.cursorX = kRightCursorX;
    if (s.cursorX > kRightCursorX) s.cursorX = kLeftCursorX;
    drawFrame(game, s.cursorX);
    setTraps(game, {TrapKey::Left, TrapKey::Right}, true);
}

}  // namespace

// Three coins are paid; the player picks the reel to gamble with the cursor.
Place gamblePhase(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();
    setTraps(game, {TrapKey::Left, TrapKey::Right}, true);
    s.cursorX = kLeftCursorX;
    setTraps(game, {TrapKey::Up, TrapKey::Down}, false);
    drawFrame(game, kLeftCursorX);
    for (;;) {
        keys.discardKeys();
        lampFlicker(game);
        const std::string key = keys.readKey();
        if (key == kEscKey) return Place::GameOver;  // the three coins stay taken
        if (key != kSpaceKey) continue;
        // reelX is still at the left window, as the lever phase left it.
        setTraps(game, {TrapKey::Left, TrapKey::Right}, false);
        if (s.cursorX == kLeftCursorX) {
            gambleSideReel(game, s.reel1);
        } else if (s.cursorX == kMiddleCursorX) {
            s.reelX += kReelPitch;
            gambleMiddleReel(game);
        } else {
            s.reelX += 2 * kReelPitch;
            gambleSideReel(game, s.reel3);
        }
        return gambleEnd(game);
    }
}

// Up to two holds, then Space spins the reels that are not held.
Place holdPhase(Game& game) {
    platform::Keyboard& keys = game.machine.keyboard();
    setTraps(game, {TrapKey::Left, TrapKey::Right, TrapKey::Down}, true);
    game.state.cursorX = kLeftCursorX;
    setTraps(game, {TrapKey::Up}, false);
    drawFrame(game, kLeftCursorX);
    for (;;) {
        keys.discardKeys();
        lampFlicker(game);
        // A hold switches the traps off; each pass switches them on again.
        setTraps(game, {TrapKey::Left, TrapKey::Right, TrapKey::Down}, true);
        const std::string key = keys.readKey();
        if (key == kEscKey) return Place::GameOver;
        if (key == kSpaceKey) {
            setTraps(game, {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down}, false);
            return holdPhaseEnd(game);
        }
    }
}

void cursorLeftHandler(Game& game) { moveCursor(game, -kReelPitch); }
void cursorRightHandler(Game& game) { moveCursor(game, kReelPitch); }

namespace slot {

// A hold cannot be released, and a third one is refused.
void holdHandler(Game& game) {
    GameState& s = game.state;
    setTraps(game, {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down}, false);
    if (s.holdsUsed >= 2) return;
    int& held = holdFlagAt(s, s.cursorX);
    if (held == 0) {
        held = 1;
        drawFrame(game, s.cursorX);
        s.holdsUsed += 1;
    }
}

}  // namespace slot

}  // namespace glacius
