#include "app/native_place.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "app/run_ending.h"
#include "formats/png_writer.h"
#include "hiscore/high_score_file.h"
#include "platform/failure.h"

namespace glacius::app {

namespace {

constexpr const char* kReplayFolder = "glacius-replay-";

}  // namespace

std::unique_ptr<platform::Files> NativePlace::playerFiles(std::ostream& errors) {
    std::unique_ptr<platform::Files> files = prepareGameFiles(errors, &folders_);
    // What an earlier run that was killed (SIGKILL, a power cut) left
    // behind goes now: a replay's folder, the best score's temporary file.
    // Those of a run still going on are held by it, and stay.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (!error) platform::removeStaleFolders(temporary, kReplayFolder);
    if (files) platform::removeStaleTemporaries(folders_.game / std::string(kHighScoreFile));
    return files;
}

std::unique_ptr<platform::Files> NativePlace::replayWork(const Options& options, std::ostream& errors) {
    std::error_code error;
    if (!options.keepFiles) {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        try {
            if (error) throw platform::FileFailure(0, "", error.message());
            temporaryWork_ = std::make_unique<platform::TemporaryFolder>(temporary, kReplayFolder);
        } catch (const platform::FileFailure& e) {
            errors << "glacius: cannot make a temporary folder for the replay: " << e.reason() << "\n";
            return nullptr;
        }
        return std::make_unique<platform::DirectoryFiles>(temporaryWork_->path());
    }
    const std::filesystem::path& work = *options.keepFiles;
    std::filesystem::create_directories(work, error);
    if (error || !std::filesystem::is_directory(work)) {
        errors << "glacius: --keep-files: cannot make the folder " << work.string()
               << (error ? ": " + error.message() : std::string()) << "\n";
        return nullptr;
    }
    if (std::filesystem::equivalent(work, folders_.game, error) || std::filesystem::equivalent(work, ".", error)) {
        errors << "glacius: --keep-files wants a folder of its own, not the current one or the game's folder "
               << folders_.game.string() << " (where the player's own " << kHighScoreFile << " is)\n";
        return nullptr;
    }
    // Only files the replay made itself are written: never through a link,
    // nor over a file of the player's.
    const std::filesystem::path taken = work / std::string(kHighScoreFile);
    if (std::filesystem::symlink_status(taken, error).type() != std::filesystem::file_type::not_found) {
        errors << "glacius: --keep-files: " << taken.string()
               << " is there already; the replay writes only files of its own: give it a new or empty folder\n";
        return nullptr;
    }
    return std::make_unique<platform::DirectoryFiles>(work, platform::DiskCalls::system(), sayOnStderr);
}

host::ScreenshotSchedule::Writer NativePlace::screenshotWriter(const std::vector<Screenshot>& shots,
                                                               std::ostream& errors) {
    // Every screenshot's file can be written: refused now, before the run,
    // rather than found out when the run gets there.
    for (const Screenshot& shot : shots) {
        try {
            platform::checkWritable(shot.file);
        } catch (const platform::FileFailure& e) {
            errors << "glacius: cannot write the screenshot " << shot.file.string() << ": " << e.reason() << "\n";
            return {};
        }
    }
    return [](const std::filesystem::path& file, const platform::RgbImage& picture) -> std::string {
        try {
            if (const std::optional<std::string> notice = formats::writePng(file, picture)) sayOnStderr(*notice);
            return {};
        } catch (const formats::PngError& e) {
            return e.what();
        }
    };
}

const std::atomic<bool>* NativePlace::stopRequest() const { return RunEnding::stopRequest(); }

void NativePlace::tidyUp() { temporaryWork_.reset(); }

}  // namespace glacius::app
