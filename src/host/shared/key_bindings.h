// The key that gives each role (player_options.h), by the host's own name
// for it: the default key, or the one the player gave. A role may only be
// given a key that types no character, so that the letters typed for a name
// always stay the letters typed; Space may stay the space role's own.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/shared/player_options.h"

namespace glacius::host {

class KeyBindings {
public:
    using Keys = std::array<std::string, kKeyRoles>;
    // Whether a key, by the host's name, types a character.
    using TypesCharacter = std::function<bool(std::string_view keyName)>;

    // `defaults`: each role's own key in this host; `given`: the player's
    // (empty: the default).
    KeyBindings(Keys defaults, TypesCharacter typesCharacter, const Keys& given = {})
        : defaults_(std::move(defaults)), typesCharacter_(std::move(typesCharacter)) {
        for (std::size_t i = 0; i < kKeyRoles; ++i)
            if (!given[i].empty() && refused(static_cast<KeyRole>(i), given[i]).empty()) given_[i] = given[i];
    }

    // The role a key gives, if any.
    std::optional<KeyRole> roleOf(std::string_view keyName) const {
        for (std::size_t i = 0; i < kKeyRoles; ++i)
            if (keyOf(static_cast<KeyRole>(i)) == keyName) return static_cast<KeyRole>(i);
        return std::nullopt;
    }

    // The key in force for a role.
    std::string keyOf(KeyRole role) const {
        const auto i = static_cast<std::size_t>(role);
        return given_[i].empty() ? defaults_[i] : given_[i];
    }

    const std::string& defaultKey(KeyRole role) const { return defaults_[static_cast<std::size_t>(role)]; }

    // Why `role` cannot be given `keyName`, in a few words; empty when it can.
    std::string refused(KeyRole role, std::string_view keyName) const {
        if (keyName.empty()) return "no key";
        if (keyName == defaultKey(role)) return {};
        if (typesCharacter_ && typesCharacter_(keyName)) return "it types a character";
        if (const std::optional<KeyRole> other = roleOf(keyName); other && *other != role)
            return "it is the key of " + std::string(keyRoleName(*other));
        return {};
    }

    // Gives `role` the key; returns why not (and changes nothing) when it is
    // refused. The default key gives back the default.
    std::string bind(KeyRole role, std::string_view keyName) {
        std::string why = refused(role, keyName);
        if (!why.empty()) return why;
        const auto i = static_cast<std::size_t>(role);
        given_[i] = keyName == defaults_[i] ? std::string() : std::string(keyName);
        return {};
    }

    // Every role has its default key again.
    void restoreDefaults() { given_ = {}; }

    // The keys given, as PlayerOptions::keys keeps them.
    const Keys& given() const { return given_; }

private:
    Keys defaults_;
    TypesCharacter typesCharacter_;
    Keys given_{};
};

}  // namespace glacius::host
