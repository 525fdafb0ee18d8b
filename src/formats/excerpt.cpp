#include "formats/excerpt.h"

#include "platform/quoting.h"

namespace glacius::formats {

std::string quotedExcerpt(std::string_view text, std::size_t longest) { return platform::quotedText(text, longest); }

}  // namespace glacius::formats
