#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/key_script.h"
#include "host/sdl/key_mapping.h"

namespace glacius {
namespace {

namespace scan = platform::scan;

using host::sdl::keyStrokeFor;
using platform::KeyStroke;

struct Case {
    const char* what;
    SDL_Keycode key;
    Uint16 modifiers;
    std::optional<KeyStroke> expected;
};

KeyStroke character(char c) { return KeyStroke::ofCharacter(c); }

TEST(SdlKeyMapping, WindowKeysBecomeThePcKeys) {
    const Case cases[] = {
        {"a", SDLK_a, KMOD_NONE, character('a')},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, character('A')},
        {"Caps Lock+y", SDLK_y, KMOD_CAPS, character('Y')},
        {"Caps Lock+Shift+y", SDLK_y, KMOD_CAPS | KMOD_RSHIFT, character('y')},
        {"Ctrl+n", SDLK_n, KMOD_LCTRL, character('n')},
        {"Alt+F", SDLK_f, KMOD_LALT | KMOD_LSHIFT, character('F')},
        {"Shift+1", SDLK_1, KMOD_LSHIFT, character('!')},
        {"Shift+/", SDLK_SLASH, KMOD_RSHIFT, character('?')},
        {"Shift+'", SDLK_QUOTE, KMOD_LSHIFT, character('"')},
        {"7", SDLK_7, KMOD_NONE, character('7')},
        {"Enter", SDLK_RETURN, KMOD_NONE, KeyStroke{13, scan::kEnter}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, KeyStroke{13, scan::kEnter}},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, KeyStroke{13, scan::kEnter}},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, KeyStroke{27, scan::kEsc}},
        {"Shift+Space", SDLK_SPACE, KMOD_LSHIFT, KeyStroke{32, scan::kSpace}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyStroke{8, scan::kBackspace}},
        {"Tab", SDLK_TAB, KMOD_NONE, KeyStroke{9, scan::kTab}},
        {"F10", SDLK_F10, KMOD_NONE, KeyStroke::extended(scan::kF10)},
        {"Shift+Ctrl+Alt+F10", SDLK_F10, KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT, KeyStroke::extended(scan::kF10)},
        {"F1", SDLK_F1, KMOD_NONE, KeyStroke::extended(scan::kF1)},
        {"F11", SDLK_F11, KMOD_NONE, KeyStroke::extended(scan::kF11)},
        {"Up", SDLK_UP, KMOD_NONE, KeyStroke::extended(scan::kUp)},
        {"Ctrl+Down", SDLK_DOWN, KMOD_RCTRL, KeyStroke::extended(scan::kDown)},
        {"Shift+Left", SDLK_LEFT, KMOD_LSHIFT, KeyStroke::extended(scan::kLeft)},
        {"Alt+Right", SDLK_RIGHT, KMOD_RALT, KeyStroke::extended(scan::kRight)},
        {"Delete", SDLK_DELETE, KMOD_NONE, KeyStroke::extended(scan::kDelete)},
        {"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, KeyStroke::extended(scan::kUp)},
        {"keypad 2, Num Lock off", SDLK_KP_2, KMOD_NONE, KeyStroke::extended(scan::kDown)},
        {"keypad 4, Num Lock off", SDLK_KP_4, KMOD_NONE, KeyStroke::extended(scan::kLeft)},
        {"keypad 6, Num Lock off", SDLK_KP_6, KMOD_NONE, KeyStroke::extended(scan::kRight)},
        {"keypad 0, Num Lock off", SDLK_KP_0, KMOD_NONE, KeyStroke::extended(scan::kInsert)},
        {"keypad 5, Num Lock off", SDLK_KP_5, KMOD_NONE, std::nullopt},
        {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NUM, character('8')},
        {"keypad 8, Num Lock on, Shift", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, KeyStroke::extended(scan::kUp)},
        {"keypad 3, Shift", SDLK_KP_3, KMOD_LSHIFT, character('3')},
        {"keypad point, Num Lock on", SDLK_KP_PERIOD, KMOD_NUM, character('.')},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {"a media key", SDLK_AUDIOPLAY, KMOD_NONE, std::nullopt},
        {"a letter outside ASCII", 0xE9, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyStrokeFor(c.key, c.modifiers), c.expected) << c.what;
}

// A recording writes every key the window gave the game: each has a name of
// its own, not just the CHAR/SCAN form every stroke has.
TEST(SdlKeyMapping, EveryKeyTheWindowGivesHasAName) {
    std::vector<SDL_Keycode> keys;
    for (SDL_Keycode k = 0; k < 128; ++k) keys.push_back(k);
    for (SDL_Keycode k = SDLK_CAPSLOCK; k <= SDLK_KP_PERIOD; ++k) keys.push_back(k);  // F keys, editing keys, keypad
    const Uint16 modifiers[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_CAPS, KMOD_NUM, KMOD_NUM | KMOD_RSHIFT, KMOD_LCTRL};
    int strokes = 0;
    for (const SDL_Keycode key : keys) {
        for (const Uint16 modifier : modifiers) {
            const std::optional<KeyStroke> stroke = keyStrokeFor(key, modifier);
            if (!stroke) continue;
            ++strokes;
            const std::string name = formats::keyName(*stroke);
            EXPECT_TRUE(name.size() == 1 || name.find('/') == std::string::npos) << key << " gives " << name;
        }
    }
    EXPECT_GT(strokes, 100);
}

}  // namespace
}  // namespace glacius
