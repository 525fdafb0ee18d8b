/*
 * Translates SDL keys in two ways: into keystrokes for the modelled keyboard, and into names that
 * the role bindings are looked up by. The host asks roleOfKey() first and calls keyStrokeFor()
 * only for a key without a role, so a bound key no longer types anything itself. That is why
 * windowWhyNot() runs a key through keyStrokeFor() to refuse those that a name is typed with.
 */
#include "host/sdl/key_mapping.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace glacius::host::sdl {

namespace {

struct NamedKey {
    SDL_Keycode key;
    KeyStroke stroke;
};

// Searched before any character rule, so these keys give the same stroke whatever the modifiers.
constexpr std::array<NamedKey, 27> kNamedKeys{{
    {SDLK_RETURN, pcKey("Enter")},
    {SDLK_ESCAPE, pcKey("Esc")},
    {SDLK_SPACE, pcKey("Space")},
    {SDLK_BACKSPACE, pcKey("Backspace")},
    {SDLK_TAB, pcKey("Tab")},
    {SDLK_UP, pcKey("Up")},
    {SDLK_DOWN, pcKey("Down")},
    {SDLK_LEFT, pcKey("Left")},
    {SDLK_RIGHT, pcKey("Right")},
    {SDLK_HOME, pcKey("Home")},
    {SDLK_END, pcKey("End")},
    {SDLK_PAGEUP, pcKey("PageUp")},
    {SDLK_PAGEDOWN, pcKey("PageDown")},
    {SDLK_INSERT, pcKey("Insert")},
    {SDLK_DELETE, pcKey("Delete")},
    {SDLK_F1, pcKey("F1")},
    {SDLK_F2, pcKey("F2")},
    {SDLK_F3, pcKey("F3")},
    {SDLK_F4, pcKey("F4")},
    {SDLK_F5, pcKey("F5")},
    {SDLK_F6, pcKey("F6")},
    {SDLK_F7, pcKey("F7")},
    {SDLK_F8, pcKey("F8")},
    {SDLK_F9, pcKey("F9")},
    {SDLK_F10, pcKey("F10")},
    {SDLK_F11, pcKey("F11")},
    {SDLK_F12, pcKey("F12")},
}};

// The keypad's digit keys with Num Lock off, 0 to 9, then the decimal point.
constexpr std::array<std::uint8_t, 11> kKeypadWithoutNumLock{
    scan::kInsert, scan::kEnd,  scan::kDown, scan::kPageDown, scan::kLeft,  0,
    scan::kRight,  scan::kHome, scan::kUp,   scan::kPageUp,   scan::kDelete};

// The 0 needs its own test because SDL numbers it after the 9. The result indexes
// kKeypadWithoutNumLock; -1 means the key is not a digit or the point.
int keypadIndex(SDL_Keycode key) {
    if (key == SDLK_KP_0) return 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int>(key - SDLK_KP_1) + 1;
    if (key == SDLK_KP_PERIOD) return 10;
    return -1;
}

}  // namespace

std::optional<KeyStroke> keyStrokeFor(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.stroke;
    if (key == SDLK_KP_ENTER) return pcKey("Enter");

    if (const int pad = keypadIndex(key); pad >= 0) {
        // Shift turns Num Lock round for a moment, as the PC's keyboard did.
        const bool digits = ((modifiers & KMOD_NUM) != 0) != shift;
        // With Num Lock on, keypad 7 gives '7' and Shift+7 gives Home (index 7 of the table); with
        // it off, the two change places.
        if (digits) return KeyStroke::ofCharacter(pad == 10 ? '.' : static_cast<char>('0' + pad));
        if (kKeypadWithoutNumLock[static_cast<std::size_t>(pad)] == 0) return std::nullopt;  // the 5 does nothing
        return KeyStroke::extended(kKeypadWithoutNumLock[static_cast<std::size_t>(pad)]);
    }
    // Neither Shift nor Num Lock matters for these four.
    if (key == SDLK_KP_DIVIDE) return KeyStroke::ofCharacter('/');
    if (key == SDLK_KP_MULTIPLY) return KeyStroke::ofCharacter('*');
    if (key == SDLK_KP_MINUS) return KeyStroke::ofCharacter('-');
    if (key == SDLK_KP_PLUS) return KeyStroke::ofCharacter('+');

    if (key >= SDLK_a && key <= SDLK_z) {
        // Shift and Caps Lock cancel each other: with both on, A gives 'a'.
        const bool capital = shift != ((modifiers & KMOD_CAPS) != 0);
        const char c = static_cast<char>((capital ? 'A' : 'a') + (key - SDLK_a));
        return KeyStroke::ofCharacter(c);
    }
    // Letters have been dealt with above, so Caps Lock plays no part here. The two sign strings
    // are matched by position and must stay in step; a character not found there is given
    // unchanged even with Shift.
    if (key > 32 && key < 127) {
        const char c = static_cast<char>(key);
        if (shift) {
            const std::size_t at = kUnshiftedSigns.find(c);
            if (at != std::string_view::npos) return KeyStroke::ofCharacter(kShiftedSigns[at]);
        }
        return KeyStroke::ofCharacter(c);
    }
    return std::nullopt;
}

namespace {

// Goes from name to key and back, so that "return" becomes "Return", the spelling roleOfKey() will
// look up. Empty means SDL knows no such key.
std::string windowSpelling(std::string_view name) {
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return {};
    return SDL_GetKeyName(key);
}

bool isOneOf(SDL_Keycode key, std::initializer_list<SDL_Keycode> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Gives the reason a key may not have a role, or an empty string when it may.
std::string windowWhyNot(std::string_view name, bool withAlt) {
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (isOneOf(key, {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR}))
        return "it changes the letters typed";
    if (isOneOf(key, {SDLK_LALT, SDLK_RALT, SDLK_MODE})) return "Alt is held with another key";
    if (isOneOf(key, {SDLK_LGUI, SDLK_RGUI})) return "it is the desktop's";
    // Returns before the typing tests below, so Alt with a letter may have a role though the
    // letter alone may not.
    if (withAlt) {
        if (isOneOf(key, {SDLK_LCTRL, SDLK_RCTRL})) return "Alt is held with another key";
        if (isOneOf(key, {SDLK_TAB, SDLK_F4})) return "it is the desktop's";
        return {};
    }
    // Asked without modifiers, so Num Lock counts as off: the keypad's digits are then cursor and
    // editing keys and may be bound, while its + and - are refused. Tab (9) and Esc (27) pass both
    // tests.
    const std::optional<KeyStroke> stroke = keyStrokeFor(key, KMOD_NONE);
    if (stroke && stroke->character == 8) return "it takes back a letter of a name";
    if (stroke && stroke->character >= 32 && stroke->character < 127) return "it types a character";
    return {};
}

}  // namespace

const host::KeyNaming& windowKeyNaming() {
    // Built at the first call and kept to the end of the program, so the reference stays good.
    static const host::KeyNaming naming{
        {"Space", "Return", "Escape", "Up", "Down", "Left", "Right", "F10", "F12", "Alt+Return", "F1", "F2"},
        windowSpelling,
        windowWhyNot,
    };
    return naming;
}

// Collects the names the key can go by, the most particular first, and the first one bound
// decides. Alt with the keypad's Enter tries "Alt+Keypad Enter", "Alt+Return", "Keypad Enter",
// then "Return".
std::optional<host::KeyRole> roleOfKey(const host::KeyBindings& bindings, SDL_Keycode key, Uint16 modifiers) {
    const std::string name = SDL_GetKeyName(key);
    if (name.empty()) return std::nullopt;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    std::vector<std::string> names;
    if (alt) names.push_back("Alt+" + name);
    names.push_back(name);
    if (key == SDLK_KP_ENTER) {
        const std::string enter = SDL_GetKeyName(SDLK_RETURN);
        // Put in second place, ahead of the plain names, so that a binding with Alt wins over one
        // without.
        if (alt) names.insert(names.begin() + 1, "Alt+" + enter);
        names.push_back(enter);
    }
    for (const std::string& n : names)
        if (const std::optional<host::KeyRole> role = bindings.roleOf(n)) return role;
    return std::nullopt;
}

}  // namespace glacius::host::sdl
