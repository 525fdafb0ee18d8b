/*
 * Checks two steps a key takes from an SDL window into the game: keyStrokeFor turns a keycode and
 * its modifiers into a PC keystroke, and KeyBindings with roleOfKey tells which role a key has.
 * The first two tests use keycode constants alone and run without starting SDL. The others look
 * keys up by name through windowKeyNaming, so their fixture brings SDL's video up once for the
 * whole suite. They go from the default keys, through bind and its refusals, to loading kept keys,
 * and end with modifiers as a key press carries them. Tables drive most tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/key_script.h"
#include "host/sdl/key_mapping.h"

namespace glacius {
namespace {

namespace scan = platform::scan;

using host::sdl::keyStrokeFor;
using platform::KeyStroke;

struct Case {
    const char* what;
    // A keycode is the key as the keyboard layout has it, not its place on the board. The shifted
    // signs expected below, such as Shift+1 giving '!', are those of a US layout.
    SDL_Keycode key;
    // A mask of SDL's KMOD bits. The locks are bits here too, so Caps Lock and Num Lock are states
    // that come with a key, apart from presses of the lock keys themselves.
    Uint16 modifiers;
    // Holds std::nullopt where the key must give the game no stroke at all.
    std::optional<KeyStroke> expected;
};

KeyStroke character(char c) { return KeyStroke::ofCharacter(c); }

TEST(SdlKeyMapping, WindowKeysBecomeThePcKeys) {
    // Shift and a lock cancel each other: Caps Lock with Shift gives 'y', and keypad 8 with Num
    // Lock and Shift gives Up, while keypad 3 with Shift alone gives '3'. Ctrl and Alt leave the
    // stroke as it is, so Ctrl+n is a plain 'n' and not a control code. Both Enter keys give the
    // same stroke, and keypad 5 gives none without Num Lock.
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
    // Keycodes below 128 are the ASCII characters. Values that belong to no key are tried as well,
    // which does no harm because keys without a stroke are passed over.
    for (SDL_Keycode k = 0; k < 128; ++k) keys.push_back(k);
    // SDL builds these keycodes from scancodes with one high bit set, so they follow each other
    // without gaps in scancode order and a plain count reaches all 43 of them.
    for (SDL_Keycode k = SDLK_CAPSLOCK; k <= SDLK_KP_PERIOD; ++k) keys.push_back(k);  // F keys, editing keys, keypad
    // Num Lock is tried with and without Shift because the keypad gives digits in one case and
    // cursor keys in the other; both kinds need names.
    const Uint16 modifiers[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_CAPS, KMOD_NUM, KMOD_NUM | KMOD_RSHIFT, KMOD_LCTRL};
    int strokes = 0;
    for (const SDL_Keycode key : keys) {
        for (const Uint16 modifier : modifiers) {
            const std::optional<KeyStroke> stroke = keyStrokeFor(key, modifier);
            if (!stroke) continue;
            ++strokes;
            const std::string name = formats::keyName(*stroke);
            // The slash marks the CHAR/SCAN form. A name of one character is let through first,
            // since the '/' key is rightly called "/".
            EXPECT_TRUE(name.size() == 1 || name.find('/') == std::string::npos) << key << " gives " << name;
        }
    }
    // Keeps the test from passing on nothing: if keyStrokeFor gave no strokes, the loop would skip
    // all 1026 combinations without a single check.
    EXPECT_GT(strokes, 100);
}

}  // namespace
}  // namespace glacius

namespace glacius {
namespace {

using host::KeyBindings;
using host::KeyRole;

// The window's keys' names are known once SDL's video is up.
class WindowKeyBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL chooses its video driver inside SDL_Init, so the hint has to come first. The
        // override priority makes it win over an SDL_VIDEODRIVER set in the environment, and the
        // tests then need no display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(WindowKeyBindings, EachRoleHasTodaysKeyByDefault) {
    const KeyBindings keys(host::sdl::windowKeyNaming());
    const std::pair<KeyRole, const char*> defaults[] = {
        {KeyRole::Space, "Space"},    {KeyRole::Enter, "Return"},
        {KeyRole::Esc, "Escape"},     {KeyRole::Up, "Up"},
        {KeyRole::Down, "Down"},      {KeyRole::Left, "Left"},
        {KeyRole::Right, "Right"},    {KeyRole::F10, "F10"},
        {KeyRole::Screenshot, "F12"}, {KeyRole::Fullscreen, "Alt+Return"},
        {KeyRole::Help, "F1"},        {KeyRole::Options, "F2"},
    };
    // Looked up both ways, since the role's key and the key's role must agree.
    for (const auto& [role, key] : defaults) {
        EXPECT_EQ(keys.keyOf(role), key);
        EXPECT_EQ(keys.roleOf(key), role) << key;
    }
    EXPECT_EQ(keys.roleOf("A"), std::nullopt);
    // A role still on its default is kept as an empty entry, not as the default key's name.
    EXPECT_EQ(keys.keys(), (std::array<std::string, host::kKeyRoles>{}));
}

// A key given to a role, or refused with a reason; what each role then has.
TEST_F(WindowKeyBindings, KeysAreGivenToRolesOrRefusedWithAReason) {
    struct Binding {
        const char* what;
        KeyRole role;
        std::string key;
        std::string refused;  // the start of the reason; empty: given
        std::vector<std::pair<KeyRole, std::string>> then;
    };
    // Alt with a key is a key of its own: Options may take Alt+Left while Left keeps its role.
    // Names are matched whatever their case and come back in SDL's spelling, so "keypad 8" reads
    // "Keypad 8". An exchange can give a role a key it could not ask for: Enter is refused Space,
    // yet holds it once Space has taken Return.
    const Binding cases[] = {
        {"a key no role has", KeyRole::Space, "Left Ctrl", "", {{KeyRole::Space, "Left Ctrl"}}},
        {"spelt in another case", KeyRole::Up, "keypad 8", "", {{KeyRole::Up, "Keypad 8"}}},
        {"a function key", KeyRole::Enter, "F5", "", {{KeyRole::Enter, "F5"}, {KeyRole::Space, "Space"}}},
        {"a role's own key back", KeyRole::Space, "Space", "", {{KeyRole::Space, "Space"}}},
        {"another role's key: they exchange",
         KeyRole::Space,
         "return",
         "",
         {{KeyRole::Space, "Return"}, {KeyRole::Enter, "Space"}}},
        {"the fullscreen key to the screenshot",
         KeyRole::Screenshot,
         "alt+return",
         "",
         {{KeyRole::Screenshot, "Alt+Return"}, {KeyRole::Fullscreen, "F12"}}},
        {"a letter with Alt", KeyRole::Help, "Alt+A", "", {{KeyRole::Help, "Alt+A"}}},
        {"a cursor key with Alt",
         KeyRole::Options,
         "Alt+Left",
         "",
         {{KeyRole::Options, "Alt+Left"}, {KeyRole::Left, "Left"}}},
        {"a letter", KeyRole::Enter, "A", "it types a character", {{KeyRole::Enter, "Return"}}},
        {"a digit", KeyRole::Esc, "7", "it types a character", {{KeyRole::Esc, "Escape"}}},
        {"a sign", KeyRole::F10, "[", "it types a character", {{KeyRole::F10, "F10"}}},
        {"the keypad's plus", KeyRole::F10, "Keypad +", "it types a character", {{KeyRole::F10, "F10"}}},
        {"Space for another role", KeyRole::Enter, "Space", "it types a character", {{KeyRole::Enter, "Return"}}},
        {"Backspace", KeyRole::Esc, "Backspace", "it takes back a letter", {{KeyRole::Esc, "Escape"}}},
        {"Shift", KeyRole::Up, "Left Shift", "it changes the letters typed", {{KeyRole::Up, "Up"}}},
        {"Caps Lock", KeyRole::Up, "CapsLock", "it changes the letters typed", {{KeyRole::Up, "Up"}}},
        {"Alt alone", KeyRole::Up, "Left Alt", "Alt is held with another key", {{KeyRole::Up, "Up"}}},
        {"Alt+F4", KeyRole::Help, "Alt+F4", "it is the desktop's", {{KeyRole::Help, "F1"}}},
        {"Alt+Tab", KeyRole::Help, "Alt+Tab", "it is the desktop's", {{KeyRole::Help, "F1"}}},
        {"no such key", KeyRole::Up, "Nokey", "there is no key called \"Nokey\"", {{KeyRole::Up, "Up"}}},
        {"no such key with Alt", KeyRole::Up, "Alt+Nokey", "there is no key called", {{KeyRole::Up, "Up"}}},
        {"nothing", KeyRole::Up, "", "there is no key called", {{KeyRole::Up, "Up"}}},
    };
    for (const Binding& c : cases) {
        // Made anew for each case, so an exchange in one does not change the keys the next starts
        // from.
        KeyBindings keys(host::sdl::windowKeyNaming());
        const std::string why = keys.bind(c.role, c.key);
        // Compares only the start, so a case may leave out the rest of a reason, such as the key's
        // name.
        EXPECT_EQ(why.substr(0, c.refused.size()), c.refused) << c.what << ": " << why;
        // Needed beside the check above: an empty expected start matches any reason, so an
        // unwanted refusal would otherwise go unnoticed here.
        EXPECT_EQ(why.empty(), c.refused.empty()) << c.what << ": " << why;
        for (const auto& [role, key] : c.then) {
            EXPECT_EQ(keys.keyOf(role), key) << c.what;
            // For a refused key this shows that the role's earlier key still leads to it.
            EXPECT_EQ(keys.roleOf(key), role) << c.what;
        }
        // As the options keep them, the same bindings again.
        const KeyBindings again(host::sdl::windowKeyNaming(), keys.keys());
        // Counts through the roles by number, which relies on KeyRole's values running from 0 up
        // to kKeyRoles - 1.
        for (std::size_t i = 0; i < host::kKeyRoles; ++i)
            EXPECT_EQ(again.keyOf(static_cast<KeyRole>(i)), keys.keyOf(static_cast<KeyRole>(i))) << c.what;
        // Loading must accept whatever bind can leave behind, including Enter on Space after the
        // exchange, though bind refuses that when asked directly.
        EXPECT_TRUE(again.warnings().empty()) << c.what;
    }
}

// Keys from glacius.conf: those that may not have their role are named
// and skipped; the others apply.
TEST_F(WindowKeyBindings, KeysThatMayNotHaveTheirRoleAreSkippedWithAWarning) {
    // Indexed by the role's number. The entries left empty keep their defaults and must raise no
    // warning.
    std::array<std::string, host::kKeyRoles> given{};
    given[static_cast<std::size_t>(KeyRole::Space)] = "A";
    given[static_cast<std::size_t>(KeyRole::Enter)] = "F5";
    given[static_cast<std::size_t>(KeyRole::Up)] = "Nokey";
    const KeyBindings keys(host::sdl::windowKeyNaming(), given);
    EXPECT_EQ(keys.keyOf(KeyRole::Space), "Space");
    EXPECT_EQ(keys.keyOf(KeyRole::Enter), "F5");
    EXPECT_EQ(keys.keyOf(KeyRole::Up), "Up");
    // The whole list is compared, so the order, the wording and the absence of further warnings
    // all count. Each one names the setting, the key as given and the reason bind would return.
    EXPECT_EQ(keys.warnings(), (std::vector<std::string>{"key_space = A: it types a character; skipped",
                                                         "key_up = Nokey: there is no key called \"Nokey\"; skipped"}));
}

// The role a key going down gives: Alt+ first, then the key itself (Alt
// changes nothing for the game's keys); the keypad's Enter is Return.
TEST_F(WindowKeyBindings, AKeyGoingDownGivesItsRole) {
    KeyBindings keys(host::sdl::windowKeyNaming());
    // Asserted, not just expected, because the Alt+Up case below depends on this binding.
    ASSERT_EQ(keys.bind(KeyRole::Help, "Alt+Up"), "");
    struct Press {
        const char* what;
        SDL_Keycode key;
        Uint16 modifiers;
        std::optional<KeyRole> role;
    };
    // Alt+Up finds Help although Up has a role of its own, while Alt+Space has no binding and
    // falls back to Space. Ctrl and Num Lock play no part in the lookup, and either Alt key will
    // do.
    const Press cases[] = {
        {"Return", SDLK_RETURN, KMOD_NONE, KeyRole::Enter},
        {"Alt+Return", SDLK_RETURN, KMOD_LALT, KeyRole::Fullscreen},
        {"the keypad's Enter", SDLK_KP_ENTER, KMOD_NUM, KeyRole::Enter},
        {"Alt and the keypad's Enter", SDLK_KP_ENTER, KMOD_RALT, KeyRole::Fullscreen},
        {"Ctrl and Space", SDLK_SPACE, KMOD_LCTRL, KeyRole::Space},
        {"Alt and Space", SDLK_SPACE, KMOD_LALT, KeyRole::Space},
        {"Alt+Up, given a role", SDLK_UP, KMOD_LALT, KeyRole::Help},
        {"Up", SDLK_UP, KMOD_NONE, KeyRole::Up},
        {"a letter", SDLK_a, KMOD_NONE, std::nullopt},
        {"a letter with Shift", SDLK_a, KMOD_LSHIFT, std::nullopt},
        {"F11", SDLK_F11, KMOD_NONE, std::nullopt},
    };
    for (const Press& c : cases) EXPECT_EQ(host::sdl::roleOfKey(keys, c.key, c.modifiers), c.role) << c.what;
}

}  // namespace
}  // namespace glacius
