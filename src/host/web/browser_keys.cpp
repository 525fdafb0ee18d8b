#include "host/web/browser_keys.h"

#include <array>

#include "platform/pc_keys.h"

namespace glacius::host::web {

namespace {

// The browser's names that differ from the PC's.
struct BrowserName {
    std::string_view browser;
    KeyStroke stroke;
};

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
    if (key == "F12") return std::nullopt;  // the browser's own
    if (const std::optional<KeyStroke> named = pcKeyNamed(key)) return named;
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        if (c > 32 && c < 127) return KeyStroke::ofCharacter(static_cast<char>(c));
    }
    return std::nullopt;
}

}  // namespace glacius::host::web
