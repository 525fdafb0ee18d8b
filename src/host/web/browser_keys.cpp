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

}  // namespace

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
