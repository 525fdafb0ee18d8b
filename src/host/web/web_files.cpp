/*
 * Serves the game's files from storage and the page; writes go to storage alone, so a written file
 * from then on hides the page's file of that name.
 */
#include "host/web/web_files.h"

#include "platform/failure.h"

namespace glacius::host::web {

std::optional<std::vector<std::uint8_t>> MemoryStorage::get(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool MemoryStorage::put(std::string_view key, std::span<const std::uint8_t> bytes) {
    values_.insert_or_assign(std::string(key), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return true;
}

std::unique_ptr<FileReader> WebFiles::open(std::string_view name) {
    checkPlainFileName(name);
    // A stored file of no bytes still counts as found, and the page's file is not opened.
    if (std::optional<std::vector<std::uint8_t>> stored = storage_.get(keyOf(name)))
        return std::make_unique<MemoryReader>(std::move(*stored));
    return pageFiles_.open(name);
}

void WebFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    checkPlainFileName(name);
    // A refused write must throw, as writeWhole returns nothing to tell the caller.
    if (!storage_.put(keyOf(name), bytes))
        throw Failure(errors::kPathFileAccess,
                      "cannot write \"" + std::string(name) + "\": the browser's storage refused it");
}

}  // namespace glacius::host::web
