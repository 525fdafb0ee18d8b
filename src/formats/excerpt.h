// Bad input quoted in an error message: short, and safe to print.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glacius::formats {

// `text` between double quotes: at most `longest` of its bytes, then "..."
// when there were more; a byte that is not printable ASCII, a double quote
// and a backslash are written as escapes (\x00, \", \\), so the message is
// one line of plain text whatever the input held.
std::string quotedExcerpt(std::string_view text, std::size_t longest = 32);

}  // namespace glacius::formats
