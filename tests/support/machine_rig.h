// A game prepared for the slot machine's tests (game_rig.h): the machine set
// up as the start-up sets it up (the sprite bank cut, the five key traps
// bound), the state of a fresh game with the play screen in force. Keys are
// pressed by the rig's keys, here called the feeder.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_rig.h"
#include "machine/machine.h"
#include "machine/machine_parts.h"
#include "platform/clock.h"
#include "platform/costs.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/game.h"
#include "shell/picture_file.h"
#include "shell/sound_switch.h"
#include "test_support.h"

namespace glacius::slot_testing {

using testing::copyPictures;
using testing::TemporaryDirectory;

inline const platform::KeyStroke kSpace = platform::KeyStroke::ofCharacter(' ', platform::scan::kSpace);
inline const platform::KeyStroke kEsc = platform::KeyStroke::ofCharacter('\x1b', platform::scan::kEsc);
inline const platform::KeyStroke kUp = platform::KeyStroke::extended(platform::scan::kUp);
inline const platform::KeyStroke kDown = platform::KeyStroke::extended(platform::scan::kDown);
inline const platform::KeyStroke kLeft = platform::KeyStroke::extended(platform::scan::kLeft);
inline const platform::KeyStroke kRight = platform::KeyStroke::extended(platform::scan::kRight);

// What the screen of a game shows.
inline const platform::Display& displayOf(const Game& game) { return game.machine.screen().display(); }

// Whether the screen shows `name` copied with its top-left pixel at (x, y).
inline bool shows(const Game& game, SpriteName name, int x, int y) {
    const platform::Sprite& s = game.sprites.sprite(name);
    for (int sy = 0; sy < s.height; ++sy)
        for (int sx = 0; sx < s.width; ++sx)
            if (displayOf(game).pixel(x + sx, y + sy) != s.at(sx, sy)) return false;
    return true;
}

// The digit a reel window shows, or -1 for none.
inline int reelShown(const Game& game, int reelX) {
    for (int d = 0; d < 10; ++d)
        if (shows(game, slot::digitSprite(SpriteName::reelDigit0, d), reelX, slot::kReelY)) return d;
    return -1;
}

// The end of the coin row as the screen shows it: coins from the left slot
// without a gap, then empty (black) slots; -1 for anything else.
inline int coinRowShown(const Game& game) {
    int end = slot::kFirstCoinX;
    while (end <= slot::kLastCoinX && shows(game, SpriteName::coin, end, slot::kCoinRowY)) end += slot::kCoinPitch;
    const platform::Sprite& coin = game.sprites.sprite(SpriteName::coin);
    for (int x = end; x <= slot::kLastCoinX; x += slot::kCoinPitch)
        for (int sy = 0; sy < coin.height; ++sy)
            for (int sx = 0; sx < coin.width; ++sx)
                if (displayOf(game).pixel(x + sx, slot::kCoinRowY + sy) != 0) return -1;
    return end;
}

// The digits the score row shows from the cell at x (73 for the score in
// play), up to the first cell without a digit.
inline std::string digitsShown(const Game& game, int x, int y, int cells = 8) {
    std::string out;
    for (int i = 0; i < cells; ++i, x += 8) {
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d)
            if (shows(game, slot::digitSprite(SpriteName::scoreDigit0, d), x, y)) found = d;
        if (found < 0) break;
        out += static_cast<char>('0' + found);
    }
    return out;
}

struct MachineRig : testing::GameRig {
    explicit MachineRig(int soundOn = 1) {
        setUpMachine(game);
        machine.keyboard().setTrap(platform::TrapKey::F10, true);

        // A fresh game, as the title reset and the title's Enter leave it.
        GameState& s = game.state;
        s.soundOn = soundOn;
        s.screenId = 0;
        s.digitRowY = 1;
        s.startSpinDone = 0;
        s.hold1 = s.hold2 = s.hold3 = 0;
        s.holdsUsed = 0;
        s.leverY = 56;
        s.leverMode = 1;
        s.score = 0.0F;
        s.bonusBarX = 2;
        s.coinRowEnd = 322;
    }

    // The play picture and its bar sprites, without the coin-row flash.
    void showPlayScreen() {
        showPicture(machine, "pingplay.pix");
        game.sprites.cutPlayScreenSprites();
    }

    // Runs the machine's places from `from` until `stop` comes up or a place
    // leads out of the machine (game over, or any other); returns that place.
    // `at` follows the place that runs.
    Place play(Place from, Place stop = Place::End) {
        at = from;
        while (at != stop) {
            switch (at) {
                case Place::MachineEntry: at = machineEntry(game); break;
                case Place::StartPhase: at = startPhase(game); break;
                case Place::FirstLeverPhase: at = firstLeverPhase(game); break;
                case Place::SecondLeverPhase: at = secondLeverPhase(game); break;
                case Place::GamblePhase: at = gamblePhase(game); break;
                case Place::HoldPhase: at = holdPhase(game); break;
                case Place::WinEvaluation: at = winEvaluation(game); break;
                default: return at;
            }
        }
        return at;
    }

    bool trapOn(platform::TrapKey key) { return machine.keyboard().trapOn(key); }

    // Draws the three digits in the reel windows and stores them, as a spin
    // leaves them.
    void setReels(int reel1, int reel2, int reel3) {
        GameState& s = game.state;
        s.reel1 = reel1;
        s.reel2 = reel2;
        s.reel3 = reel3;
        const int digits[] = {reel1, reel2, reel3};
        for (int i = 0; i < 3; ++i)
            game.sprites.draw(slot::digitSprite(SpriteName::reelDigit0, digits[i]),
                              slot::kLeftReelX + i * slot::kReelPitch, slot::kReelY);
    }

    // Remembers what lies under the hold frames' ring (outside the reel
    // windows), so that frameShown can tell a frame from none.
    void rememberFrameGround() {
        for (int i = 0; i < 3; ++i) {
            const int x = slot::kLeftCursorX + i * slot::kReelPitch;
            frameGround[static_cast<std::size_t>(i)] =
                machine.screen().display().cut(x, slot::kCursorY, x + 26, slot::kCursorY + 26);
        }
    }

    // 1 when the hold frame shows at the cursor position x, 0 when it does
    // not, -1 when the ring shows something else.
    int frameShown(int x) const {
        const platform::Sprite& frame = sprite(SpriteName::holdCursor);
        const platform::Sprite& ground =
            frameGround[static_cast<std::size_t>((x - slot::kLeftCursorX) / slot::kReelPitch)];
        bool on = true, off = true;
        for (int sy = 0; sy < frame.height; ++sy) {
            for (int sx = 0; sx < frame.width; ++sx) {
                if (sx >= 4 && sx < 23 && sy >= 4 && sy < 23) continue;  // the reel window
                const int shown = display().pixel(x + sx, slot::kCursorY + sy);
                on = on && shown == (ground.at(sx, sy) ^ frame.at(sx, sy));
                off = off && shown == ground.at(sx, sy);
            }
        }
        return on ? 1 : off ? 0 : -1;
    }

    // The play screen with the coin row ending at `coinRowEnd`: the coins
    // right of it XOR-drawn away, as the game takes them.
    void setCoinRow(int coinRowEnd) {
        showPlayScreen();
        for (int x = coinRowEnd; x <= slot::kLastCoinX; x += slot::kCoinPitch)
            game.sprites.draw(SpriteName::coin, x, slot::kCoinRowY, platform::DrawAction::Xor);
        game.state.coinRowEnd = coinRowEnd;
    }

    bool shows(SpriteName name, int x, int y) const { return slot_testing::shows(game, name, x, y); }
    int reelShown(int reelX) const { return slot_testing::reelShown(game, reelX); }
    int coinRowShown() const { return slot_testing::coinRowShown(game); }
    std::string digitsShown(int x, int y) const { return slot_testing::digitsShown(game, x, y); }

    const platform::Sprite& sprite(SpriteName name) const { return game.sprites.sprite(name); }

    int tonesOf(double frequency) const {
        int n = 0;
        for (const double f : toneFrequencies()) n += f == frequency ? 1 : 0;
        return n;
    }
    const platform::SpeakerCounts& counts() { return machine.speaker().counts(); }

    testing::TestKeys& feeder = keys;
    Place at = Place::End;
    std::array<platform::Sprite, 3> frameGround{};
};

}  // namespace glacius::slot_testing
