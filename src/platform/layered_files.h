// The game folder with folders of installed files behind it: a file is read
// from the game folder when it is there, and otherwise from the first folder
// behind it that has it; every write goes to the game folder. So a player's
// own copy of a file wins over the installed one, and nothing installed is
// ever written to.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace glacius::platform {

class LayeredFiles final : public Files {
public:
    // `notice` hears what a save in the game folder has to say besides
    // (DirectoryFiles::writeWhole).
    LayeredFiles(std::filesystem::path gameFolder, std::vector<std::filesystem::path> installed,
                 SaveNotice notice = {});

    // A file missing everywhere fails as missing from the game folder, and
    // the report names every folder looked in. Any other failure in a folder
    // (a file that is there but cannot be read) stops the search: a broken
    // file of the player's is reported, not quietly replaced.
    std::unique_ptr<FileReader> open(std::string_view name) override;
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

private:
    DirectoryFiles game_;
    std::vector<DirectoryFiles> installed_;
};

}  // namespace glacius::platform
