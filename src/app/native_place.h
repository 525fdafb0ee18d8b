// Where the native program's runs keep their files: the game's folders
// (game_folders.h) for the player's own, shared with the runs beside it
// (best_score_files.h), a folder of the replay's for what a
// replay writes, PNG files for --screenshot, and the signals that end a run
// (run_ending.h).
//
// No output of a run may write over the pictures (in the game folder and
// the installed ones), glacius.hgh, the window's settings, nor the
// glacius.hgh a replay keeps in --keep-files DIR.
//
// A replay writes only files it made itself: in a temporary folder, removed
// when the run finishes, or in --keep-files DIR, which must not be the
// current folder nor the game's, and must not already hold a file at a name
// the replay writes.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "app/best_score_files.h"
#include "app/game_folders.h"
#include "app/run.h"

namespace glacius::app {

// The lock that the saves of the best score in `folder` take: an advisory
// lock (flock(2)) on the folder itself, which leaves no file behind and
// goes with the process that held it, however it ends. Null when the system
// gives none there (the save then goes on without it).
std::unique_ptr<SaveLock> lockFolder(const std::filesystem::path& folder);

class NativePlace final : public RunPlace {
public:
    NativePlace() = default;
    ~NativePlace() override { tidyUp(); }
    NativePlace(const NativePlace&) = delete;
    NativePlace& operator=(const NativePlace&) = delete;

    std::unique_ptr<platform::Files> playerFiles(std::ostream& errors) override;
    std::unique_ptr<platform::Files> replayWork(const Options& options, std::ostream& errors) override;
    std::vector<ReadFile> gameFiles(const Options& options) override;
    host::ScreenshotSchedule::Writer screenshotWriter(const std::vector<Screenshot>& shots,
                                                      std::ostream& errors) override;
    const std::atomic<bool>* stopRequest() const override;
    void tidyUp() override;

private:
    GameFolders folders_;
    std::unique_ptr<platform::TemporaryFolder> temporaryWork_;  // none, or a replay's
};

}  // namespace glacius::app
