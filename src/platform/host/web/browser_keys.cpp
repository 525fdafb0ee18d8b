#include "platform/host/web/browser_keys.h"

#include <array>

namespace glacius::platform::web {

namespace {

struct NamedKey {
    std::string_view name;
    KeyStroke stroke;
};

const std::array<NamedKey, 26> kNamedKeys{{
    {"Enter", KeyStroke::ofCharacter(13, scan::kEnter)},
    {"Escape", KeyStroke::ofCharacter(27, scan::kEsc)},
    {"Esc", KeyStroke::ofCharacter(27, scan::kEsc)},
    {" ", KeyStroke::ofCharacter(32, scan::kSpace)},
    {"Spacebar", KeyStroke::ofCharacter(32, scan::kSpace)},
    {"Backspace", KeyStroke::ofCharacter(8, scan::kBackspace)},
    {"Tab", KeyStroke::ofCharacter(9, scan::kTab)},
    {"ArrowUp", KeyStroke::extended(scan::kUp)},
    {"ArrowDown", KeyStroke::extended(scan::kDown)},
    {"ArrowLeft", KeyStroke::extended(scan::kLeft)},
    {"ArrowRight", KeyStroke::extended(scan::kRight)},
    {"Home", KeyStroke::extended(scan::kHome)},
    {"End", KeyStroke::extended(scan::kEnd)},
    {"PageUp", KeyStroke::extended(scan::kPageUp)},
    {"PageDown", KeyStroke::extended(scan::kPageDown)},
    {"Insert", KeyStroke::extended(scan::kInsert)},
    {"Delete", KeyStroke::extended(scan::kDelete)},
    {"F1", KeyStroke::extended(scan::kF1)},
    {"F2", KeyStroke::extended(scan::kF1 + 1)},
    {"F3", KeyStroke::extended(scan::kF1 + 2)},
    {"F4", KeyStroke::extended(scan::kF1 + 3)},
    {"F5", KeyStroke::extended(scan::kF1 + 4)},
    {"F6", KeyStroke::extended(scan::kF1 + 5)},
    {"F7", KeyStroke::extended(scan::kF1 + 6)},
    {"F8", KeyStroke::extended(scan::kF1 + 7)},
    {"F9", KeyStroke::extended(scan::kF1 + 8)},
}};

}  // namespace

std::optional<KeyStroke> keyStrokeForBrowserKey(std::string_view key) {
    for (const NamedKey& k : kNamedKeys)
        if (k.name == key) return k.stroke;
    if (key == "F10") return KeyStroke::extended(scan::kF10);
    if (key == "F11") return KeyStroke::extended(scan::kF11);
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        if (c > 32 && c < 127) return KeyStroke::ofCharacter(static_cast<char>(c));
    }
    return std::nullopt;
}

}  // namespace glacius::platform::web
