#include "platform/host/web/web_files.h"

#include "platform/failure.h"

namespace glacius::platform::web {

void WebFiles::checkName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw Failure(errors::kBadFileName, "\"" + std::string(name) + "\" is not a plain file name");
}

std::vector<std::uint8_t> WebFiles::readWhole(std::string_view name) {
    checkName(name);
    if (std::optional<std::vector<std::uint8_t>> stored = storage_.get(keyOf(name))) return std::move(*stored);
    return pageFiles_.readWhole(name);
}

void WebFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    checkName(name);
    if (!storage_.put(keyOf(name), bytes))
        throw Failure(errors::kPathFileAccess,
                      "cannot write \"" + std::string(name) + "\": the browser's storage refused it");
}

}  // namespace glacius::platform::web
