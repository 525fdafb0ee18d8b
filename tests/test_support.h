// Small helpers shared by the tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/font.h"
#include "platform/host/headless/headless_host.h"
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

// A machine on the headless host, with files in a temporary directory.
struct HeadlessRig {
    explicit HeadlessRig(platform::headless::HeadlessOptions options = {});

    // Copies the six picture files the build drew into the rig's directory,
    // where the game looks for them.
    void installPictures();

    TemporaryDirectory directory;
    platform::headless::HeadlessHost host;
    platform::DirectoryFiles files;
    platform::Machine machine;
};

// Reads a PNG back: its size and pixels as 0xRRGGBB.
platform::RgbImage readPng(const std::filesystem::path& path);

// Copies the six picture files the build draws into `directory`, where a
// game run in a test finds them as the game finds them beside itself.
void copyPictures(const std::filesystem::path& directory);

}  // namespace glacius::testing
