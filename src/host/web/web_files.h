// Files in the page: the picture files come with the page (preloaded into
// the build's in-memory file system), and what the game writes (the
// high-score file) lives in the browser's persistent storage, where it
// survives a reload and a closed tab.
//
// Storage replaces a file's content in one step: either the whole new
// record is kept or, when the browser refuses (a full or disabled storage),
// the old one stays as it was and the game sees error 75. Reads look in the
// storage first, then among the files of the page.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace glacius::host::web {

using namespace platform;

// A browser's key-value storage (localStorage in the page).
class Storage {
public:
    virtual ~Storage() = default;
    virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) = 0;
    // False when the browser would not store it; the old value is then kept.
    virtual bool put(std::string_view key, std::span<const std::uint8_t> bytes) = 0;
};

// Storage that lives as long as the tab: a replay's files, which must never
// reach the player's own.
class MemoryStorage final : public Storage {
public:
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) override;
    bool put(std::string_view key, std::span<const std::uint8_t> bytes) override;

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> values_;
};

class WebFiles final : public Files {
public:
    WebFiles(Storage& storage, DirectoryFiles& pageFiles) : storage_(storage), pageFiles_(pageFiles) {}

    std::unique_ptr<FileReader> open(std::string_view name) override;
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

    // The storage key of a file.
    static std::string keyOf(std::string_view name) { return "glacius/" + std::string(name); }

private:
    Storage& storage_;
    DirectoryFiles& pageFiles_;
};

}  // namespace glacius::host::web
