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
#include <string_view>

#include "platform/keyboard.h"

namespace glacius::host::web {

using namespace platform;

// The keyboard model's key for a browser key name; nothing for a key the PC
// game cannot see (a modifier on its own, a character outside ASCII, a key
// the browser could not identify, F12).
std::optional<KeyStroke> keyStrokeForBrowserKey(std::string_view key);

// Whether the key of a KeyboardEvent.code types a character: the letters,
// the digits, the signs, the keypad's digits and signs, and Space.
bool codeTypesCharacter(std::string_view code);

}  // namespace glacius::host::web
