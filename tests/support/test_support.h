// Small helpers shared by the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/run.h"
#include "formats/png_reader.h"
#include "host/headless/headless_host.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/machine.h"

namespace glacius::testing {

// The character whose glyph fills the text cell at (row, column): read from
// the cell in a text mode, or recognised from the pixels in the graphics
// mode (where a printed cell is the glyph in colour 3 on colour 0).
std::optional<char> characterAt(const platform::Display& display, int row, int column);

// The characters of a whole text row, '?' for an unrecognised cell.
std::string rowText(const platform::Display& display, int row);

// A fresh empty directory under the system's temporary directory, removed
// when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

#ifndef _WIN32
// Runs `action` as a user who is not root, for what only such a user is
// refused: directly when the tests run as one already; under root, in a
// child process that has given up root for the user and group 65534 (nobody)
// after `directory` was handed to that user. Returns what `action` returned,
// which must lie within 0..255 (in the child it is the exit status).
int asUserNotRoot(const std::filesystem::path& directory, const std::function<int()>& action);

// While it lives, no file of this process can grow past `bytes`: a write
// beyond fails (with EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_;
    std::uint64_t oldHard_;
};
#endif

// Files whose every name is one file without end (as a device would be, were
// it not refused first): `start`, then `filler` for ever. Counts the bytes
// read from it.
class EndlessFile final : public platform::Files {
public:
    EndlessFile(std::string start, char filler) : start_(std::move(start)), filler_(filler) {}
    std::unique_ptr<platform::FileReader> open(std::string_view name) override;
    void writeWhole(std::string_view, std::span<const std::uint8_t>) override {}
    std::size_t bytesRead = 0;

private:
    std::string start_;
    char filler_;
};

// The game run on the headless host, as `glacius --headless` runs it, with
// files in a temporary directory.
struct HeadlessRig {
    explicit HeadlessRig(host::RunPlan plan = {});

    // Copies the six picture files the build drew into the rig's directory,
    // where the game looks for them.
    void installPictures();

    TemporaryDirectory directory;
    platform::DirectoryFiles files;
    app::Run run;
    host::headless::HeadlessHost host;
    app::Launch& launch;
    platform::Machine& machine = launch.machine;
    Game& game = launch.game;
};

// The whole of a file, as text or as bytes: the one way the tests read a
// file back. Empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);

// The names of what `directory` holds (its files and folders).
std::set<std::string> namesIn(const std::filesystem::path& directory);

using formats::readPng;

// Copies the six picture files the build draws into `directory`, where a
// game run in a test finds them as the game finds them beside itself.
void copyPictures(const std::filesystem::path& directory);

}  // namespace glacius::testing
