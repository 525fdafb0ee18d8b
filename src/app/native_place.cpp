#include "app/native_place.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/run_ending.h"
#include "formats/png_writer.h"
#include "hiscore/high_score_file.h"
#include "platform/failure.h"
#include "platform/quoting.h"

namespace glacius::app {

namespace {

constexpr const char* kReplayFolder = "glacius-replay-";

#ifdef _WIN32

// A folder's handle takes no byte-range lock on Windows' file systems: the
// lock is on a file of its own in the folder, glacius.lock, which stays
// there (removing it would race with the next run that opens it). Closing
// the handle lets the lock go, also when the process is killed.
class FolderLock final : public SaveLock {
public:
    explicit FolderLock(HANDLE file) : file_(file) {}
    ~FolderLock() override { ::CloseHandle(file_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<SaveLock> lockFolder(const std::filesystem::path& folder) {
    const HANDLE file = ::CreateFileW((folder / "glacius.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    OVERLAPPED at{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        ::CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<FolderLock>(file);
}

#else

class FolderLock final : public SaveLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {}
    ~FolderLock() override { ::close(fd_); }  // which lets the lock go
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::unique_ptr<SaveLock> lockFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FolderLock>(fd);
}

#endif

std::unique_ptr<platform::Files> NativePlace::playerFiles(std::ostream& errors) {
    std::unique_ptr<platform::Files> files = prepareGameFiles(errors, &folders_);
    if (!files) return nullptr;
    // What an earlier run that was killed (SIGKILL, a power cut) left
    // behind goes now: a replay's folder, the best score's temporary file.
    // Those of a run still going on are held by it, and stay.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (!error) platform::removeStaleFolders(temporary, kReplayFolder);
    platform::removeStaleTemporaries(folders_.game / std::string(kHighScoreFile));
    return std::make_unique<BestScoreFiles>(std::move(files), std::cerr,
                                            [game = folders_.game] { return lockFolder(game); });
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
        errors << "glacius: --keep-files: cannot make the folder " << platform::quotedPath(work)
               << (error ? ": " + error.message() : std::string()) << "\n";
        return nullptr;
    }
    if (std::filesystem::equivalent(work, folders_.game, error) || std::filesystem::equivalent(work, ".", error)) {
        errors << "glacius: --keep-files wants a folder of its own, not the current one or the game's folder "
               << platform::quotedPath(folders_.game) << " (where the player's own " << kHighScoreFile << " is)\n";
        return nullptr;
    }
    // Only files the replay made itself are written: never through a link,
    // nor over a file of the player's.
    const std::filesystem::path taken = work / std::string(kHighScoreFile);
    if (std::filesystem::symlink_status(taken, error).type() != std::filesystem::file_type::not_found) {
        errors << "glacius: --keep-files: " << platform::quotedPath(taken)
               << " is there already; the replay writes only files of its own: give it a new or empty folder\n";
        return nullptr;
    }
    return std::make_unique<platform::DirectoryFiles>(work, platform::DiskCalls::system(), sayOnStderr);
}

std::vector<ReadFile> NativePlace::gameFiles(const Options& options) {
    const FolderEnvironment environment = currentFolderEnvironment();
    std::vector<ReadFile> files;
    try {
        const GameFolders folders = chooseGameFolders(environment);
        files.push_back({folders.game / std::string(kHighScoreFile), "the file of the best score"});
        for (const char* picture : kPictureFiles) {
            files.push_back({folders.game / picture, "one of the game's pictures"});
            if (folders.pictures) files.push_back({*folders.pictures / picture, "one of the game's pictures"});
        }
    } catch (const std::runtime_error&) {
        // No game folder: the run is refused when it asks for its files.
    }
    if (const auto settings = settingsFile(environment)) files.push_back({*settings, "the window's settings file"});
    if (options.replay && options.keepFiles)
        files.push_back(
            {*options.keepFiles / std::string(kHighScoreFile), "the file of the best score that the replay keeps"});
    return files;
}

host::ScreenshotSchedule::Writer NativePlace::screenshotWriter(const std::vector<Screenshot>& shots,
                                                               std::ostream& errors) {
    // Every screenshot's file can be written: refused now, before the run,
    // rather than found out when the run gets there.
    for (const Screenshot& shot : shots) {
        try {
            platform::checkWritable(shot.file);
        } catch (const platform::FileFailure& e) {
            errors << "glacius: cannot write the screenshot " << platform::quotedPath(shot.file) << ": " << e.reason()
                   << "\n";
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
