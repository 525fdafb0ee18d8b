// The scripted and recorded keys of a run, pressed into the model's keyboard
// as their times come: one cursor, used alike by every host, so that a key
// script plays the same headless, in the window and in the page. The strokes
// go straight to the keyboard, whatever they are: a key the host keeps for
// itself when typed (F12 in the window) and a stroke that no key of the
// host's own keyboard gives (`CHAR/SCAN`) reach the game as the script says.
#pragma once

#include <cstddef>
#include <vector>

#include "formats/key_script.h"
#include "platform/keyboard.h"

namespace glacius::host {

using namespace platform;
using namespace formats;

class KeyFeed {
public:
    // `keys` in order; `keysAfterTheLast`: a key may come once they are all
    // pressed (from a person at the keys, or in a replay of a run that was
    // ended from outside, whose player might have pressed one more).
    KeyFeed(std::vector<ScriptedKey> keys, bool keysAfterTheLast);

    // Presses every key due by `now`, in order; returns how many. Inline, as
    // the hosts ask at every operation, and most often none is due.
    std::size_t pressDue(Keyboard& keyboard, Nanos now) { return due(now) ? pressAllDue(keyboard, now) : 0; }

    // Whether a key may still come: a scripted one not pressed yet, or one
    // from a person (or a replay of a run ended from outside).
    bool moreToCome() const { return next_ < keys_.size() || keysAfterTheLast_; }

    std::size_t pressed() const { return next_; }

    // Whether a key is due by `now`.
    bool due(Nanos now) const { return next_ < keys_.size() && keys_[next_].at <= now; }

private:
    std::size_t pressAllDue(Keyboard& keyboard, Nanos now);

    std::vector<ScriptedKey> keys_;
    bool keysAfterTheLast_;
    std::size_t next_ = 0;
};

}  // namespace glacius::host
