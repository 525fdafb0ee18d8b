// How the window's keys become the keys of the modelled PC keyboard.
//
// Character keys give their character (letters as capitals when Shift or Caps
// Lock is on, the other printable keys as a US keyboard's Shift gives them);
// Enter, Esc, Space, Backspace and Tab give their codes 13, 27, 32, 8 and 9;
// cursor keys, the editing keys and F1..F12 are extended keys with character
// 0. The keypad's Enter is Enter; the keypad's digit keys are cursor and
// editing keys with Num Lock off and digits with it on, as on the PC. Ctrl
// and Alt change nothing: the game's own keys always reach it as they are.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string>

#include "host/shared/key_bindings.h"
#include "platform/keyboard.h"

namespace glacius::host::sdl {

using namespace platform;

// The keyboard model's key for an SDL key going down with `modifiers`
// (SDL_Keymod bits); nothing for a key the PC game cannot see (a modifier
// on its own, a media key, a key with a character outside ASCII).
std::optional<KeyStroke> keyStrokeFor(SDL_Keycode key, Uint16 modifiers);

// The window's names for its keys, for the roles' bindings (key_bindings.h):
// SDL's key names ("Return", "Space", "Left", "Keypad Enter", "F1", "A"),
// as the keyboard's layout names them; the defaults are Space, Return,
// Escape, Up, Down, Left, Right, F10, F12, Alt+Return, F1 and F2. SDL's
// video must be up for the names of keys to be known.
const host::KeyNaming& windowKeyNaming();

// The role that a key going down with `modifiers` gives, if any: with Alt
// held, the key's Alt+ binding, else its own, as Alt changes nothing for
// the game's keys. The keypad's Enter is Return unless it has a role of its
// own, as it is Enter for the game.
std::optional<host::KeyRole> roleOfKey(const host::KeyBindings& bindings, SDL_Keycode key, Uint16 modifiers);

}  // namespace glacius::host::sdl
