/*
 * Translates the two names a browser gives a key. The `key` value, what the key means, becomes a
 * KeyStroke; the `code`, its place on the board, is looked up among the host's key bindings. For
 * those bindings pageKeyNaming supplies pageSpelling, which finds the browser's own spelling of a
 * name, and pageWhyNot, which gives the reason to refuse a key. The list of codes is built once,
 * at its first use, and then shared.
 */
#include "host/web/browser_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <vector>

#include "platform/pc_keys.h"

namespace glacius::host::web {

namespace {

// The browser's names that differ from the PC's.
struct BrowserName {
    std::string_view browser;
    KeyStroke stroke;
};

// Searched before the PC's own names. Space needs its entries here, as the single-character path
// below takes only codes above 32.
constexpr std::array<BrowserName, 7> kBrowserNames{{
    {"Escape", pcKey("Esc")},
    {" ", pcKey("Space")},
    {"Spacebar", pcKey("Space")},
    {"ArrowUp", pcKey("Up")},
    {"ArrowDown", pcKey("Down")},
    {"ArrowLeft", pcKey("Left")},
    {"ArrowRight", pcKey("Right")},
}};

constexpr std::array<std::string_view, 18> kSignCodes{
    "Space",         "Minus",  "Equal",     "BracketLeft",   "BracketRight", "Backslash",
    "Semicolon",     "Quote",  "Backquote", "Comma",         "Period",       "Slash",
    "IntlBackslash", "IntlRo", "IntlYen",   "NumpadDecimal", "NumpadAdd",    "NumpadSubtract"};

}  // namespace

bool codeTypesCharacter(std::string_view code) {
    if (code.starts_with("Key") || code.starts_with("Digit")) return true;
    // "Numpad" is six letters long, so a size of 7 leaves room for one more: Numpad5 passes, while
    // NumpadEnter, of 11, goes on to the tests below and ends as false.
    if (code.starts_with("Numpad") && code.size() == 7) return true;  // Numpad0..Numpad9
    if (code == "NumpadMultiply" || code == "NumpadDivide" || code == "NumpadComma" || code == "NumpadEqual")
        return true;
    for (const std::string_view sign : kSignCodes)
        if (sign == code) return true;
    return false;
}

std::optional<KeyStroke> keyStrokeForBrowserKey(std::string_view key) {
    for (const BrowserName& k : kBrowserNames)
        if (k.browser == key) return k.stroke;
    // Must stay ahead of pcKeyNamed, so that F12 gives no stroke whatever names that knows.
    if (key == "F12") return std::nullopt;  // the browser's own
    if (const std::optional<KeyStroke> named = pcKeyNamed(key)) return named;
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        // Printable ASCII only: "a" (97) becomes a stroke, DEL (127) does not. A letter such as é
        // takes two bytes in UTF-8 and already fails the size test.
        if (c > 32 && c < 127) return KeyStroke::ofCharacter(static_cast<char>(c));
    }
    return std::nullopt;
}

namespace {

// Every key the browser names by its place, but the letters', digits' and
// function keys' (made below).
constexpr std::array<std::string_view, 48> kPageKeys{
    "Enter",      "Escape",         "Space",          "Tab",          "Backspace",     "ArrowUp",
    "ArrowDown",  "ArrowLeft",      "ArrowRight",     "Insert",       "Delete",        "Home",
    "End",        "PageUp",         "PageDown",       "ControlLeft",  "ControlRight",  "ShiftLeft",
    "ShiftRight", "AltLeft",        "AltRight",       "MetaLeft",     "MetaRight",     "CapsLock",
    "NumLock",    "ScrollLock",     "Pause",          "PrintScreen",  "ContextMenu",   "NumpadEnter",
    "NumpadAdd",  "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadDecimal", "Minus",
    "Equal",      "BracketLeft",    "BracketRight",   "Backslash",    "Semicolon",     "Quote",
    "Backquote",  "Comma",          "Period",         "Slash",        "IntlBackslash", "NumpadComma",
};

// Holds 106 names: the 48 of the table, 26 letters, 10 digits in each of two places, and 12
// function keys. The static keeps the list alive, so the reference returned stays valid.
const std::vector<std::string>& pageKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all(kPageKeys.begin(), kPageKeys.end());
        for (char c = 'A'; c <= 'Z'; ++c) all.push_back(std::string("Key") + c);
        for (char c = '0'; c <= '9'; ++c) {
            all.push_back(std::string("Digit") + c);
            all.push_back(std::string("Numpad") + c);
        }
        for (int f = 1; f <= 12; ++f) all.push_back("F" + std::to_string(f));
        return all;
    }();
    return keys;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "arrowup" gives "ArrowUp"; a name the page does not know gives an empty string.
std::string pageSpelling(std::string_view name) {
    for (const std::string& key : pageKeys())
        if (sameIgnoringCase(key, name)) return key;
    return {};
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An empty answer means there is no objection. The tests before withAlt hold with or without Alt;
// after it the two cases part: F4 is refused only with Alt, while KeyA is refused only without it,
// as it then types a character.
std::string pageWhyNot(std::string_view name, bool withAlt) {
    if (isOneOf(name, {"ShiftLeft", "ShiftRight", "CapsLock", "NumLock"})) return "it changes the letters typed";
    if (isOneOf(name, {"AltLeft", "AltRight"})) return "Alt is held with another key";
    if (isOneOf(name, {"MetaLeft", "MetaRight"})) return "it is the desktop's";
    if (withAlt) {
        if (isOneOf(name, {"ControlLeft", "ControlRight"})) return "Alt is held with another key";
        if (isOneOf(name, {"Tab", "F4"})) return "it is the desktop's";
        return {};
    }
    if (name == "Tab") return "it moves between the page's buttons";
    if (name == "Backspace") return "it takes back a letter of a name";
    const bool typed = name == "Space" || name.starts_with("Key") || name.starts_with("Digit") ||
                       isOneOf(name, {"NumpadAdd", "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadComma",
                                      "Minus", "Equal", "BracketLeft", "BracketRight", "Backslash", "Semicolon",
                                      "Quote", "Backquote", "Comma", "Period", "Slash", "IntlBackslash"});
    if (typed) return "it types a character";
    return {};
}

}  // namespace

const host::KeyNaming& pageKeyNaming() {
    static const host::KeyNaming naming{
        {"Space", "Enter", "Escape", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "F10", "F12", "Alt+Enter", "F1",
         "F2"},
        pageSpelling,
        pageWhyNot,
    };
    return naming;
}

std::optional<host::KeyRole> roleOfBrowserKey(const host::KeyBindings& bindings, std::string_view code, bool alt) {
    const std::string prefix = alt ? "Alt+" : "";
    if (const std::optional<host::KeyRole> role = bindings.roleOf(prefix + std::string(code))) return role;
    // Tried only after the exact code, so a binding of NumpadEnter itself wins. Otherwise the
    // pad's key acts as the main one: with Alt held it finds the role of "Alt+Enter".
    if (code == "NumpadEnter") return bindings.roleOf(prefix + "Enter");
    return std::nullopt;
}

}  // namespace glacius::host::web
