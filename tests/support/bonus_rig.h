// A game prepared on the machine screen for the bonus tests (game_rig.h): the
// machine set up as the start-up sets it up, the play picture shown and its
// bar sprites cut, the sound switch on F10. Routines chained to the rig's
// keys see the machine at every operation, so a test can watch frames go by
// and press keys at the moment it wants.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_rig.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/game.h"
#include "shell/picture_file.h"
#include "shell/sound_switch.h"
#include "test_support.h"

namespace glacius::testing {

// Whether `display` shows `sprite` with its top-left pixel at (x, y).
inline bool showsSprite(const platform::Display& display, const platform::Sprite& sprite, int x, int y) {
    for (int sy = 0; sy < sprite.height; ++sy)
        for (int sx = 0; sx < sprite.width; ++sx)
            if (display.pixel(x + sx, y + sy) != sprite.at(sx, sy)) return false;
    return true;
}

// The digits the score row of the machine screen shows, read from the eight
// cells at x 73, 81, ... 129 on y 1 up to the first cell without one.
inline std::string scoreRowDigits(const platform::Display& display, const SpriteBank& sprites) {
    std::string digits;
    for (int x = 73; x <= 129; x += 8) {
        int found = -1;
        for (int d = 0; d <= 9 && found < 0; ++d)
            if (showsSprite(display,
                            sprites.sprite(static_cast<SpriteName>(static_cast<int>(SpriteName::scoreDigit0) + d)), x,
                            1))
                found = d;
        if (found < 0) break;
        digits += static_cast<char>('0' + found);
    }
    return digits;
}

struct BonusRig : GameRig {
    BonusRig() {
        setUpMachine(game);
        showPicture(machine, "pingplay.pix");
        game.sprites.cutPlayScreenSprites();
        machine.keyboard().setTrap(platform::TrapKey::F10, true);

        GameState& s = game.state;
        s.soundOn = 1;
        s.screenId = 0;
        s.tuneStep = 17;
        s.digitRowY = 1;
        s.bonusBarX = 2;
        s.coinRowEnd = 322;
        s.payoutTarget = 322;
        s.score = 0.0F;
    }

    const platform::Sprite& sprite(SpriteName name) const { return game.sprites.sprite(name); }

    // Whether the screen shows `name` with its top-left pixel at (x, y).
    bool shows(SpriteName name, int x, int y) const { return showsSprite(display(), sprite(name), x, y); }

    // The frames of `candidates` seen at (x, y), one entry per change: call
    // before the animation runs, read after.
    std::vector<SpriteName>& watchFrames(std::vector<SpriteName> candidates, int x, int y) {
        watched_.push_back(Watch{std::move(candidates), x, y, {}});
        const std::size_t index = watched_.size() - 1;
        chain([this, index](platform::Keyboard&, platform::Nanos) {
            Watch& w = watched_[index];
            for (const SpriteName name : w.candidates) {
                if (!shows(name, w.x, w.y)) continue;
                if (w.seen.empty() || w.seen.back() != name) w.seen.push_back(name);
                break;
            }
        });
        return watched_[index].seen;
    }

    // Adds a routine run at every operation, after those added before.
    void chain(std::function<void(platform::Keyboard&, platform::Nanos)> routine) {
        keys.watchKeys(std::move(routine));
    }

    std::string scoreShown() const { return scoreRowDigits(display(), game.sprites); }

private:
    struct Watch {
        std::vector<SpriteName> candidates;
        int x, y;
        std::vector<SpriteName> seen;
    };
    std::deque<Watch> watched_;  // references to `seen` stay valid as watches are added
};

// Sprite names numbered in a run: spriteRun(jackpotFrame1, 14) is frames 1 to 14.
inline std::vector<SpriteName> spriteRun(SpriteName first, int count) {
    std::vector<SpriteName> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<SpriteName>(static_cast<int>(first) + i));
    return out;
}

}  // namespace glacius::testing
