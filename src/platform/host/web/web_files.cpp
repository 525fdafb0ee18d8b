#include "platform/host/web/web_files.h"

#include <algorithm>

#include "platform/failure.h"

namespace glacius::platform::web {

void WebFiles::checkName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw Failure(errors::kBadFileName, "\"" + std::string(name) + "\" is not a plain file name");
}

namespace {

// A stored file, read front to back like one on disk.
class StoredReader final : public FileReader {
public:
    explicit StoredReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t read(std::span<std::uint8_t> into) override {
        const std::size_t count = std::min(into.size(), bytes_.size() - at_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
        at_ += count;
        return count;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<FileReader> WebFiles::open(std::string_view name) {
    checkName(name);
    if (std::optional<std::vector<std::uint8_t>> stored = storage_.get(keyOf(name)))
        return std::make_unique<StoredReader>(std::move(*stored));
    return pageFiles_.open(name);
}

void WebFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    checkName(name);
    if (!storage_.put(keyOf(name), bytes))
        throw Failure(errors::kPathFileAccess,
                      "cannot write \"" + std::string(name) + "\": the browser's storage refused it");
}

}  // namespace glacius::platform::web
