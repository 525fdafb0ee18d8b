// Files in the game's directory: bounded reads from the start of a file, and
// whole writes. Failures of the operating system come back as the game's
// numbered errors:
//   53 file not found, 75 access refused, a name that is no regular file
//   (a folder, a FIFO, a device), or any other failure to read or write,
//   76 the directory itself does not exist, 67 no free file handle,
//   52 a name that is not a plain file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glacius::platform {

// A file open for reading, front to back.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Fills `into` with the next bytes of the file; fewer (0 at the end of
    // the file) when the file holds no more.
    virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// Bytes held in memory, read as a file.
class MemoryReader final : public FileReader {
public:
    explicit MemoryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(std::span<std::uint8_t> into) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Refuses (error 52) a name that is not a plain file name of one folder.
void checkPlainFileName(std::string_view name);

class Files {
public:
    virtual ~Files() = default;

    // Opens a regular file for reading. Finding out that the name is no
    // regular file never waits (a FIFO without a writer is refused at once).
    virtual std::unique_ptr<FileReader> open(std::string_view name) = 0;
    // Replaces the file with `bytes`, or creates it.
    virtual void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) = 0;

    // The first `most` bytes of the file, or all of it when it is shorter.
    std::vector<std::uint8_t> readAtMost(std::string_view name, std::size_t most);
    std::string readText(std::string_view name, std::size_t most = kLongestText);
    void writeText(std::string_view name, std::string_view text);

    static constexpr std::size_t kLongestText = 1 << 20;
};

// Files of one directory on disk (by default the current one).
class DirectoryFiles final : public Files {
public:
    explicit DirectoryFiles(std::filesystem::path directory = ".") : directory_(std::move(directory)) {}

    std::unique_ptr<FileReader> open(std::string_view name) override;
    // The safe save. The new content goes to a temporary file of its own
    // (created exclusively, with a name no other process uses) beside the
    // file, which replaces the old file only once it is completely written
    // and synced; the folder is synced after the rename. So a full or
    // refusing disk, or a save cut short, never leaves a half-written or
    // emptied file behind. A file that refuses writing is not replaced; a
    // replaced file keeps its permissions; a symbolic link stays a link and
    // the file it leads to gets the new content.
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

    const std::filesystem::path& directory() const { return directory_; }

    // The name of the temporary file that the `attempt`-th try of a save of
    // `file` by this process uses (a try whose name is taken moves on to the
    // next).
    static std::filesystem::path temporaryName(const std::filesystem::path& file, int attempt);

private:
    std::filesystem::path pathOf(std::string_view name) const;
    [[noreturn]] void fail(int osError, std::string_view name, std::string_view what) const;

    std::filesystem::path directory_;
};

}  // namespace glacius::platform
