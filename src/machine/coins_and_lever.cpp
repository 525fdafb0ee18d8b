// Coins and the lever: the start phase that takes a coin, the two lever
// phases in which Space chooses how the turn goes on, the routines that take
// coins from the row, and the lever's key-trap routines.
#include <initializer_list>
#include <string>

#include "machine/machine_parts.h"

namespace glacius {

using namespace slot;
using platform::TrapKey;

namespace {

void drawLeverKnob(Game& game) { game.sprites.draw(SpriteName::leverKnob, kLeverX, game.state.leverY); }

// Blanks the status panel and the knob column beside it.
void drawStatusIdle(Game& game) { game.sprites.draw(SpriteName::statusPanelIdle, kStatusAreaX, kStatusPanelY); }

// Space in the start phase.
void insertCoin(Game& game) {
    GameState& s = game.state;
    drawStatusIdle(game);
    s.score = s.score + 217.0F;
    scoreDisplay(game);
    s.startSpinDone = 1;
    takeOneCoin(game);
    startSpin(game);
}

}  // namespace

// Every pass starts by throwing away the keys that wait, so a key pressed
// while the pass draws can be lost and the player presses Space again: kept
// as the game has always played.
Place startPhase(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();
    for (;;) {
        keys.discardKeys();
        game.sprites.draw(SpriteName::statusPanelStart, kStatusPanelX, kStatusPanelY);
        s.reelX = kLeftReelX;
        // The pass after a start spin lowers the lever and hands on.
        if (s.startSpinDone == 1) {
            s.leverY = kLeverLowered;
            return Place::FirstLeverPhase;
        }
        lampFlicker(game);
        const std::string key = keys.readKey();
        if (key == kSpaceKey) {
            insertCoin(game);  // its start spin ends in a new pass
        } else if (key == kEscKey) {
            return Place::GameOver;
        }
    }
}

Place firstLeverPhase(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();
    for (;;) {
        keys.discardKeys();
        s.leverMode = 1;
        s.startSpinDone = 0;
        s.reelX = kLeftReelX;
        // On again at every pass: a lever move switches them off.
        setTraps(game, {TrapKey::Up, TrapKey::Down}, true);
        game.sprites.draw(SpriteName::statusPanelLever, kStatusPanelX, kStatusPanelY);
        drawLeverKnob(game);
        lampFlicker(game);
        const std::string key = keys.readKey();
        if (key == kSpaceKey) {
            if (s.leverY == kLeverRaised) {
                // Evaluate the reels as the start spin left them.
                drawStatusIdle(game);
                setTraps(game, {TrapKey::Up, TrapKey::Down}, false);
                s.score = s.score + 831.0F;
                s.leverMode = 0;
                return Place::WinEvaluation;
            }
            return Place::SecondLeverPhase;  // nothing drawn, nothing added
        }
        if (key == kEscKey) return Place::GameOver;
    }
}

Place secondLeverPhase(Game& game) {
    GameState& s = game.state;
    platform::Keyboard& keys = game.machine.keyboard();
    for (;;) {
        keys.discardKeys();
        setTraps(game, {TrapKey::Up, TrapKey::Down}, true);
        s.leverMode = 1;
        s.startSpinDone = 0;
        s.reelX = kLeftReelX;
        game.sprites.draw(SpriteName::statusPanelSpin, kStatusPanelX, kStatusPanelY);
        drawLeverKnob(game);
        lampFlicker(game);
        const std::string key = keys.readKey();
        if (key == kSpaceKey) {
            // The lever is read with the key: a trap routine that runs at one
            // of the operations below no longer changes the choice.
            const bool raised = s.leverY == kLeverRaised;
            drawStatusIdle(game);
            setTraps(game, {TrapKey::Up, TrapKey::Down}, false);
            s.leverMode = 0;
            if (!raised) return Place::HoldPhase;  // the holds cost nothing
            if (takeThreeCoins(game)) return Place::GamblePhase;
            // Too few coins: the warning was shown, and the phase goes on with
            // its traps and lever mode set again by the next pass.
        } else if (key == kEscKey) {
            return Place::GameOver;
        }
    }
}

namespace slot {

void takeOneCoin(Game& game) {
    GameState& s = game.state;
    s.coinRowEnd -= kCoinPitch;
    game.sprites.draw(SpriteName::coin, s.coinRowEnd, kCoinRowY, platform::DrawAction::Xor);
}

bool takeThreeCoins(Game& game) {
    GameState& s = game.state;
    if (s.coinRowEnd < kFirstCoinX + 3 * kCoinPitch) {
        game.sprites.draw(SpriteName::lowCoinsPanelA, 111, 50);
        if (s.soundOn == 0) {
            game.machine.pause(110);
        } else {
            game.machine.speaker().play("t255l16mlo1d#dd#p4");
        }
        game.sprites.draw(SpriteName::lowCoinsPanelB, 111, 50);
        return false;
    }
    for (int i = 0; i < 3; ++i) takeOneCoin(game);
    return true;
}

}  // namespace slot

// Up: the knob goes one place up; from the top (through 42) it comes back
// to the bottom. With only two places every press moves it to the other.
void leverUpHandler(Game& game) {
    GameState& s = game.state;
    // Off until the next pass of a lever phase: a second press before then
    // arrives as an ordinary key, which the loop throws away.
    setTraps(game, {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down}, false);
    s.leverY -= 7;
    if (s.leverY <= 42) s.leverY = kLeverLowered;
    drawLeverKnob(game);
}

// Down: moves the lever in the lever phases, sets a hold in the hold phase.
void downKeyHandler(Game& game) {
    GameState& s = game.state;
    setTraps(game, {TrapKey::Left, TrapKey::Right, TrapKey::Up}, false);
    if (s.leverMode == 1) {
        setTraps(game, {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down}, false);
        s.leverY += 7;
        if (s.leverY >= 63) s.leverY = kLeverRaised;
        drawLeverKnob(game);
        return;
    }
    holdHandler(game);
}

}  // namespace glacius
