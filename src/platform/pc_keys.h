// The PC's keys that have a name rather than a character of their own, with
// the stroke each gives the keyboard: what a key script calls them and what
// the window's and the page's keys are turned into. Enter, Esc, Space,
// Backspace and Tab give their codes 13, 27, 32, 8 and 9; the cursor keys,
// the editing keys and F1..F12 are extended keys with character 0.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/keyboard.h"

namespace glacius::platform {

struct PcKey {
    std::string_view name;
    KeyStroke stroke;
};

// In the order a key script's documentation lists them.
inline constexpr std::array<PcKey, 27> kPcKeys{{
    {"Enter", KeyStroke{13, scan::kEnter}},      {"Esc", KeyStroke{27, scan::kEsc}},
    {"Space", KeyStroke{32, scan::kSpace}},      {"Backspace", KeyStroke{8, scan::kBackspace}},
    {"Tab", KeyStroke{9, scan::kTab}},           {"Up", KeyStroke{0, scan::kUp}},
    {"Down", KeyStroke{0, scan::kDown}},         {"Left", KeyStroke{0, scan::kLeft}},
    {"Right", KeyStroke{0, scan::kRight}},       {"Home", KeyStroke{0, scan::kHome}},
    {"End", KeyStroke{0, scan::kEnd}},           {"PageUp", KeyStroke{0, scan::kPageUp}},
    {"PageDown", KeyStroke{0, scan::kPageDown}}, {"Insert", KeyStroke{0, scan::kInsert}},
    {"Delete", KeyStroke{0, scan::kDelete}},     {"F1", KeyStroke{0, scan::kF1}},
    {"F2", KeyStroke{0, scan::kF1 + 1}},         {"F3", KeyStroke{0, scan::kF1 + 2}},
    {"F4", KeyStroke{0, scan::kF1 + 3}},         {"F5", KeyStroke{0, scan::kF1 + 4}},
    {"F6", KeyStroke{0, scan::kF1 + 5}},         {"F7", KeyStroke{0, scan::kF1 + 6}},
    {"F8", KeyStroke{0, scan::kF1 + 7}},         {"F9", KeyStroke{0, scan::kF1 + 8}},
    {"F10", KeyStroke{0, scan::kF10}},           {"F11", KeyStroke{0, scan::kF11}},
    {"F12", KeyStroke{0, scan::kF12}},
}};

// The stroke of a named key, spelt exactly as above; nothing for another name.
constexpr std::optional<KeyStroke> pcKeyNamed(std::string_view name) {
    for (const PcKey& key : kPcKeys)
        if (key.name == name) return key.stroke;
    return std::nullopt;
}

// The same, for tables built at compile time: a name that is not there does
// not compile.
consteval KeyStroke pcKey(std::string_view name) {
    const std::optional<KeyStroke> stroke = pcKeyNamed(name);
    if (!stroke) throw std::logic_error("no such PC key");
    return *stroke;
}

}  // namespace glacius::platform
