// How the browser's keys become the keys of the modelled PC keyboard: the
// window's mapping, by the names the browser gives its keys
// (KeyboardEvent.key).
//
// The browser has already applied Shift, Caps Lock and Num Lock: "A" comes
// with Shift or Caps Lock, the keypad's 7 is "7" with Num Lock on and "Home"
// with it off, the keypad's Enter is "Enter". So a printable ASCII character
// is that character; Enter, Escape, Space, Backspace and Tab give their codes
// 13, 27, 32, 8 and 9; the cursor keys, the editing keys and F1..F11 are
// extended keys with character 0. F12 is left to the browser (the page has a
// screenshot button instead).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/shared/key_bindings.h"
#include "platform/keyboard.h"

namespace glacius::host::web {

using namespace platform;

// The keyboard model's key for a browser key name; nothing for a key the PC
// game cannot see (a modifier on its own, a character outside ASCII, a key
// the browser could not identify, F12).
std::optional<KeyStroke> keyStrokeForBrowserKey(std::string_view key);

// The page's names for its keys, for the roles' bindings (key_bindings.h):
// the browser's names of the keys' places (KeyboardEvent.code: "Enter",
// "Space", "ArrowLeft", "KeyA", "Numpad8"), whatever the keyboard's layout
// types there; the defaults are Space, Enter, Escape, ArrowUp, ArrowDown,
// ArrowLeft, ArrowRight, F10, F12, Alt+Enter, F1 and F2. Tab is the page's
// own (it moves between its buttons).
const host::KeyNaming& pageKeyNaming();

// The role a key from the page gives, if any: with Alt held only its Alt+
// binding (other keys with Alt are the browser's), else its own. The
// keypad's Enter is Enter unless it has a role of its own.
std::optional<host::KeyRole> roleOfBrowserKey(const host::KeyBindings& bindings, std::string_view code, bool alt);
// Whether the key of a KeyboardEvent.code types a character: the letters,
// the digits, the signs, the keypad's digits and signs, and Space.
bool codeTypesCharacter(std::string_view code);

}  // namespace glacius::host::web
