/*
 * Keeps a table with one key for each role and changes it only by exchange, so that no key serves
 * two roles. The constructor lays down the defaults and then sends the given keys through bind(),
 * which asks refused() first and then swaps. Names pass through spelt() before they are compared
 * or stored, because roleOf() matches the stored text exactly, case included; which keys exist and
 * which may have a role is asked of the host's KeyNaming.
 */
#include "host/shared/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "platform/pc_keys.h"

namespace glacius::host {

namespace {

constexpr std::string_view kAlt = "Alt+";

// A bare "Alt+" with nothing after it does not count as Alt held; the case of the prefix does not
// matter.
bool startsWithAlt(std::string_view name) {
    if (name.size() <= kAlt.size()) return false;
    for (std::size_t i = 0; i < kAlt.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kAlt[i])))
            return false;
    return true;
}

}  // namespace

std::optional<platform::KeyStroke> machineKey(KeyRole role) {
    using platform::pcKey;
    switch (role) {
        case KeyRole::Space: return pcKey("Space");
        case KeyRole::Enter: return pcKey("Enter");
        case KeyRole::Esc: return pcKey("Esc");
        case KeyRole::Up: return pcKey("Up");
        case KeyRole::Down: return pcKey("Down");
        case KeyRole::Left: return pcKey("Left");
        case KeyRole::Right: return pcKey("Right");
        case KeyRole::F10: return pcKey("F10");
        case KeyRole::Screenshot:
        case KeyRole::Fullscreen:
        case KeyRole::Help:
        case KeyRole::Options: break;
    }
    return std::nullopt;
}

KeyBindings::KeyBindings(const KeyNaming& naming, const std::array<std::string, kKeyRoles>& keys) : naming_(naming) {
    // The defaults go in before any bind(), as an exchange hands on the role's present key, which
    // would otherwise be empty.
    for (std::size_t i = 0; i < kKeyRoles; ++i) keys_[i] = std::string(naming_.defaults[i]);
    for (std::size_t i = 0; i < kKeyRoles; ++i) {
        if (keys[i].empty()) continue;
        const auto role = static_cast<KeyRole>(i);
        const std::string why = bind(role, keys[i]);
        if (!why.empty())
            warnings_.push_back("key_" + std::string(keyRoleName(role)) + " = " + keys[i] + ": " + why + "; skipped");
    }
}

std::string KeyBindings::spelt(std::string_view keyName, bool& withAlt) const {
    withAlt = startsWithAlt(keyName);
    // The prefix comes off before the host is asked and goes back in one fixed form, so "alt+" and
    // "ALT+" before the same key end as the same stored name.
    const std::string plain = naming_.spelling(withAlt ? keyName.substr(kAlt.size()) : keyName);
    if (plain.empty()) return {};
    return withAlt ? std::string(kAlt) + plain : plain;
}

std::optional<KeyRole> KeyBindings::roleOf(std::string_view keyName) const {
    for (std::size_t i = 0; i < kKeyRoles; ++i)
        if (keys_[i] == keyName) return static_cast<KeyRole>(i);
    return std::nullopt;
}

std::string KeyBindings::refused(std::string_view keyName) const {
    bool withAlt = false;
    const std::string name = spelt(keyName, withAlt);
    if (name.empty()) {
        // Said as it was written, but never a control character.
        std::string shown;
        for (const char c : keyName.substr(0, 40)) shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        return "there is no key called \"" + shown + "\"";
    }
    return naming_.whyNot(withAlt ? std::string_view(name).substr(kAlt.size()) : std::string_view(name), withAlt);
}

std::string KeyBindings::refused(KeyRole role, std::string_view keyName) const {
    bool withAlt = false;
    // The default is allowed here before whyNot() can object to it. The match is exact, so the
    // defaults must be written just as spelling() returns them.
    const std::string name = spelt(keyName, withAlt);
    // A role's own default key is always its to have back.
    if (!name.empty() && name == naming_.defaults[static_cast<std::size_t>(role)]) return {};
    return refused(keyName);
}

std::string KeyBindings::bind(KeyRole role, std::string_view keyName) {
    bool withAlt = false;
    const std::string name = spelt(keyName, withAlt);
    const auto at = static_cast<std::size_t>(role);
    // What a role got in an exchange is its own (the enter role may have
    // Space after the space role took Return).
    if (!name.empty() && keys_[at] == name) return {};
    std::string why = refused(role, keyName);
    if (!why.empty()) return why;
    // The other role receives this role's old key before that is overwritten; in the opposite
    // order both would end with the same key.
    if (const std::optional<KeyRole> other = roleOf(name); other && *other != role)
        keys_[static_cast<std::size_t>(*other)] = keys_[at];
    keys_[at] = name;
    return {};
}

std::array<std::string, kKeyRoles> KeyBindings::keys() const {
    std::array<std::string, kKeyRoles> given;
    for (std::size_t i = 0; i < kKeyRoles; ++i)
        if (keys_[i] != naming_.defaults[i]) given[i] = keys_[i];
    return given;
}

}  // namespace glacius::host
