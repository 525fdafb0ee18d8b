#include "platform/host/headless/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "platform/host/excerpt.h"

namespace glacius::platform::headless {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct NamedKey {
    std::string_view name;
    KeyStroke stroke;
};

constexpr std::array<NamedKey, 21> kNamedKeys{{
    {"enter", KeyStroke{13, scan::kEnter}}, {"esc", KeyStroke{27, scan::kEsc}},
    {"space", KeyStroke{32, scan::kSpace}}, {"backspace", KeyStroke{8, scan::kBackspace}},
    {"tab", KeyStroke{9, scan::kTab}},      {"up", KeyStroke{0, scan::kUp}},
    {"down", KeyStroke{0, scan::kDown}},    {"left", KeyStroke{0, scan::kLeft}},
    {"right", KeyStroke{0, scan::kRight}},  {"f1", KeyStroke{0, scan::kF1}},
    {"f2", KeyStroke{0, scan::kF1 + 1}},    {"f3", KeyStroke{0, scan::kF1 + 2}},
    {"f4", KeyStroke{0, scan::kF1 + 3}},    {"f5", KeyStroke{0, scan::kF1 + 4}},
    {"f6", KeyStroke{0, scan::kF1 + 5}},    {"f7", KeyStroke{0, scan::kF1 + 6}},
    {"f8", KeyStroke{0, scan::kF1 + 7}},    {"f9", KeyStroke{0, scan::kF1 + 8}},
    {"f10", KeyStroke{0, scan::kF10}},      {"f11", KeyStroke{0, scan::kF11}},
    {"f12", KeyStroke{0, scan::kF12}},
}};

}  // namespace

std::optional<Nanos> parseSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;  // "3." is a typo
    const auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;

    Nanos result = 0;
    for (const char c : whole) {
        result = result * 10 + (c - '0');
        if (result > kLongestTime / kNanosPerSecond) return std::nullopt;
    }
    result *= kNanosPerSecond;
    Nanos scale = kNanosPerSecond / 10;
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) result += (fraction[i] - '0') * scale;
    if (result > kLongestTime) return std::nullopt;
    return result;
}

std::optional<KeyStroke> parseKeyName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (c > 32 && c < 127) return KeyStroke{c, 0};
        return std::nullopt;
    }
    const std::string lower = lowerCase(name);
    for (const NamedKey& key : kNamedKeys)
        if (key.name == lower) return key.stroke;
    return std::nullopt;
}

std::vector<ScriptedKey> parseKeyScript(std::string_view text, std::string_view source) {
    std::vector<ScriptedKey> keys;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;

        const auto fail = [&](const std::string& what) {
            throw KeyScriptError(std::string(source) + ":" + std::to_string(lineNumber) + ": " + what);
        };

        // Split into blank-separated fields.
        std::vector<std::string_view> fields;
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i >= line.size()) break;
            std::size_t j = i;
            while (j < line.size() && !isBlank(line[j])) ++j;
            fields.push_back(line.substr(i, j - i));
            i = j;
        }
        if (fields.empty() || fields[0].front() == '#') continue;
        if (fields.size() < 2) fail("a time and a key are needed, as in \"1.5 Enter\"");
        if (fields.size() > 2 && fields[2].front() != '#')
            fail("unexpected " + quotedExcerpt(fields[2]) + " after the key (a comment starts with #)");

        const std::optional<Nanos> at = parseSeconds(fields[0]);
        if (!at) fail(quotedExcerpt(fields[0]) + " is not a time in seconds, such as 2 or 0.75");
        const std::optional<KeyStroke> stroke = parseKeyName(fields[1]);
        if (!stroke) fail(quotedExcerpt(fields[1]) + " is not a key (Enter, Esc, Space, Up, F10, A, ...)");
        keys.push_back(ScriptedKey{*at, *stroke, lineNumber});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
    return keys;
}

}  // namespace glacius::platform::headless
