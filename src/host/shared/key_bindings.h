// Which key gives which role (player_options.h), in the window and in the
// page: each host names its keys its own way (SDL's key names in the window,
// KeyboardEvent.code in the page) and says which of them may be given a
// role; the bindings are the same for both.
//
// A role is given a key that types no character, so that the letters typed
// for a new best score's name stay the letters typed: no letter, digit or
// sign, no Space (but for the space role, whose own key it is), no
// Backspace, and none of the keys that change what the others type (Shift,
// Caps Lock, Num Lock). With Alt held, any key but the desktop's own
// (Alt+Tab, Alt+F4) may be given a role: "Alt+Return" is the fullscreen
// role's key.
//
// A role given a key another role has takes it from that role, which gets
// the first one's key in exchange (so the enter role has Space after the
// space role took Return): every role always has a key, and no key has two
// roles. A key that no role has (a role's default key that was
// moved to another key among them) is an ordinary key again: the host gives
// the game what it gives with no role moved (Space the PC's Space, F12 the
// PC's F12). Recordings note the PC keys the game saw, never the keys
// pressed, so they replay the same under any bindings.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/player_options.h"
#include "platform/keyboard.h"

namespace glacius::host {

// How a host names its keys.
struct KeyNaming {
    // The key each role has by default, by the host's name for it.
    std::array<std::string_view, kKeyRoles> defaults;
    // The host's own spelling of a key's name (a name may be written in
    // another case in glacius.conf); empty when there is no such key.
    std::string (*spelling)(std::string_view name);
    // Why a key (spelt as the host spells it) may be given no role, with Alt
    // held or without; empty when it may.
    std::string (*whyNot)(std::string_view name, bool withAlt);
};

// The PC key that a role of the machine's presses (Space, Enter, Esc, the
// four cursor keys, F10); nothing for the host's own roles.
std::optional<platform::KeyStroke> machineKey(KeyRole role);

class KeyBindings {
public:
    // The roles' keys: `keys[role]` as in PlayerOptions (empty: the default
    // key), given in the order of the roles. A key that may not be given its
    // role leaves the role's key as it was, and says why in warnings().
    explicit KeyBindings(const KeyNaming& naming, const std::array<std::string, kKeyRoles>& keys = {});

    // The role that the key (by the host's name, "Alt+" before it with Alt
    // held) gives, if any.
    std::optional<KeyRole> roleOf(std::string_view keyName) const;
    // The key that gives the role now.
    std::string keyOf(KeyRole role) const { return keys_[static_cast<std::size_t>(role)]; }

    // Why the key may not be given the role, in a few words ("it types a
    // letter"); empty when it may.
    std::string refused(KeyRole role, std::string_view keyName) const;
    // The same, for any role but the one whose default key it is.
    std::string refused(std::string_view keyName) const;

    // Gives the role the key; the role that had it gets this role's key.
    // Returns refused()'s reason, and changes nothing, when it may not.
    std::string bind(KeyRole role, std::string_view keyName);

    // Every role has its default key again.
    void restoreDefaults() {
        for (std::size_t i = 0; i < kKeyRoles; ++i) keys_[i] = std::string(naming_.defaults[i]);
    }

    // The keys as PlayerOptions keeps them: empty where a role has its
    // default key.
    std::array<std::string, kKeyRoles> keys() const;

    // What the construction could not take, one line each ("key_enter =
    // Foo: there is no key called "Foo"").
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    // The name as the host spells it, "Alt+" before it with Alt; empty when
    // there is no such key.
    std::string spelt(std::string_view keyName, bool& withAlt) const;

    KeyNaming naming_;
    std::array<std::string, kKeyRoles> keys_;
    std::vector<std::string> warnings_;
};

}  // namespace glacius::host
