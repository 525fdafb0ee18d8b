// Files in the game's directory: whole reads and whole writes. Failures of
// the operating system come back as the game's numbered errors:
//   53 file not found, 75 access refused (or any other failure to read or
//   write), 76 the directory itself does not exist, 67 no free file handle,
//   52 a name that is not a plain file name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glacius::platform {

class Files {
public:
    virtual ~Files() = default;

    virtual std::vector<std::uint8_t> readWhole(std::string_view name) = 0;
    // Replaces the file with `bytes`, or creates it.
    virtual void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) = 0;

    std::string readText(std::string_view name);
    void writeText(std::string_view name, std::string_view text);
};

// Files of one directory on disk (by default the current one).
class DirectoryFiles final : public Files {
public:
    explicit DirectoryFiles(std::filesystem::path directory = ".") : directory_(std::move(directory)) {}

    std::vector<std::uint8_t> readWhole(std::string_view name) override;
    // The new content goes to a temporary file first and replaces the old
    // file only once it is completely written, so a full or refusing disk
    // never leaves a half-written or emptied file behind.
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path pathOf(std::string_view name) const;
    [[noreturn]] void fail(int osError, std::string_view name, std::string_view what) const;

    std::filesystem::path directory_;
};

}  // namespace glacius::platform
