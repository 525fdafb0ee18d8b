#include "platform/quoting.h"

#include <cstdint>

namespace glacius::platform {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the printable UTF-8 character at the start of `text`; 0
// when none starts there.
std::size_t printableCharacter(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(byte(i))) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // C1 controls, and the characters that break a line or turn the
    // direction of what follows.
    const bool control = code < 0xA0 || code == 0x61C || code == 0x200E || code == 0x200F ||
                         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    if (overlong || surrogate || control || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string quotedText(std::string_view text, std::size_t longest, bool keepCharacters) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t end = text.size() < longest ? text.size() : longest;
    std::string out = "\"";
    for (std::size_t i = 0; i < end;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = keepCharacters ? printableCharacter(text.substr(i, end - i)) : 0;
                   length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        ++i;
    }
    if (text.size() > longest) out += "...";
    return out + "\"";
}

std::string utf8Path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
#else
    return path.native();
#endif
}

std::string quotedPath(const std::filesystem::path& path) {
    std::string quoted = quotedText(utf8Path(path), std::string::npos, true);
#ifdef _WIN32
    // A backslash in a path on Windows is always the folders' separator (no
    // name can hold one): shown as it is, once.
    std::string shown;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        shown += quoted[i];
        if (quoted[i] == '\\' && i + 1 < quoted.size() && quoted[i + 1] == '\\')
            ++i;
        else if (quoted[i] == '\\' && i + 1 < quoted.size())
            shown += quoted[++i];
    }
    quoted = std::move(shown);
#endif
    return quoted;
}

std::string shownPath(const std::filesystem::path& path) {
    const std::string name = utf8Path(path);
    std::string quoted = quotedPath(path);
    if (quoted.size() == name.size() + 2) return name;
    return quoted;
}

}  // namespace glacius::platform
