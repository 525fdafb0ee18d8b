// Text from outside (a file's name, a bad value) in a message: escaped, so
// that whatever bytes it holds, the message reaches a terminal as one line
// of plain text and never as the terminal's own commands.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace glacius::platform {

// `text` between double quotes: at most `longest` of its bytes, then "..."
// when there were more. A double quote and a backslash are written \" and
// \\, and every other byte that is not printable ASCII as \xNN, except,
// with `keepCharacters`, the bytes of a well-formed UTF-8 character that is
// printable (so a name in any script reads as itself): a control
// character, one that turns the direction of the text or breaks the line,
// and a byte that is no part of a well-formed character stay escaped.
std::string quotedText(std::string_view text, std::size_t longest = std::string_view::npos,
                       bool keepCharacters = false);

// A file's name as UTF-8 text: the system's own bytes on POSIX, converted
// from UTF-16 on Windows.
std::string utf8Path(const std::filesystem::path& path);

// A file's name, as every message names one: quoted, in full. On Windows a
// backslash, the separator of its folders, is shown as it is.
std::string quotedPath(const std::filesystem::path& path);

// A file's name where it stands by itself (a listing of folders, the place
// "FILE:LINE:" at the start of a message): as it is when nothing in it
// needs an escape, else quoted as above.
std::string shownPath(const std::filesystem::path& path);

}  // namespace glacius::platform
