// Files in the game's directory: bounded reads from the start of a file, and
// whole writes. Failures of the operating system come back as the game's
// numbered errors:
//   53 file not found, 75 access refused, a name that is no regular file
//   (a folder, a FIFO, a device), or any other failure to read or write,
//   76 the directory itself does not exist, 67 no free file handle,
//   52 a name that is not a plain file name.
//
// Every file the program writes (the high-score file, the settings, a WAV
// capture, a recording, a screenshot) is written the one way of AsideFile
// below. What differs between them is only when the bytes go out:
//   the high-score file, the settings and a screenshot: all at once, when
//     they are saved;
//   a recording: its temporary file is made when the run starts (so that a
//     name that cannot be written is known before anything is played) and
//     filled when the run ends;
//   a WAV capture: made when the run starts and streamed into as the run
//     goes, for hours if need be, without a sync until its end, when its
//     header is completed. It is the only one whose temporary file grows
//     large, which is why every ending of a run removes it.
// (The web page writes no files: it keeps its high-score file in the
// browser's storage.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/failure.h"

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

// Refuses (error 52) a name that is not a plain file name of one folder:
// empty, "." or "..", or holding a '/' or a NUL. On Windows also a name
// with a backslash, ':' or another character that Windows keeps for itself
// (< > " | ? * and the control characters), one that ends in a dot or a
// space (which Windows would drop), and a device's name (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, in any case, with or without an
// extension: "nul.txt" is the null device).
void checkPlainFileName(std::string_view name);

// A file that failed: the game's error number (as above), a message that
// names the file, and the system's reason alone, for messages of their own.
class FileFailure : public Failure {
public:
    FileFailure(int number, const std::string& detail, std::string reason)
        : Failure(number, detail), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A file open at the system: a descriptor on POSIX, a HANDLE on Windows
// (kNoFile is none); and a failure of the system's: an errno, a
// GetLastError().
#ifdef _WIN32
using FileHandle = void*;
inline constexpr FileHandle kNoFile = nullptr;
using SystemError = unsigned long;
#else
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;
using SystemError = int;
#endif

// The calls by which a written file reaches the disk, each as the system's
// own, failing as they do. On POSIX: write(2) (pwrite(2) at an offset),
// fsync(2) and rename(2), -1 with errno set. On Windows: WriteFile (at the
// end of the file, or at an offset given in its OVERLAPPED),
// FlushFileBuffers, and the replace: ReplaceFileW over a file that exists
// (which keeps its attributes and its access control list), else
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; -1
// with the error in GetLastError(). A writer makes them through the
// system's by default; a test puts in its own to see in what order they
// come, or to make one fail.
class DiskCalls {
public:
    virtual ~DiskCalls() = default;
    virtual std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes,
                                 std::optional<std::uint64_t> offset);
    virtual int sync(FileHandle file);
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);

    // The system's own calls.
    static DiskCalls& system();
};

// A file written aside: the one way the program writes a file.
//
// Made, it has checked its target: a regular file or nothing yet, else it
// is refused at once (a folder, a FIFO, a device: never opened, never
// replaced). A symbolic link stays a link, and the file it leads to is the
// one written. The bytes go to a temporary file beside that file, created
// exclusively (never through a name that exists, nor a link) under a name no
// other copy of the program uses: the target's name, ".PID-N.new". Committed,
// the temporary file takes the old file's permissions (and owner, where the
// system allows), is synced, renamed over the target, and the folder is
// synced. Until then the target is untouched; whatever fails, and whenever
// the writer goes without a commit, the temporary file is removed. The
// writer holds a lock on its temporary file (flock(2)) from its making to
// its rename, and the lock goes with the process, however it ends: a
// temporary file of this pattern that nobody holds (a save killed half-way)
// is removed by the next writer of the same target. The PID in the name
// only keeps the names of processes apart; it decides nothing, so a writer
// in another PID namespace (a container sharing the folder) is safe too.
//
// On Windows the same, the Windows way: the target's links are followed to
// the file they lead to (a link that leads nowhere is refused); the
// temporary file is made with CREATE_NEW and held open without
// FILE_SHARE_DELETE from its making to its replace, so no other process can
// remove it while its writer lives, and anyone can once the writer is gone
// (its handles go with it). Committed, it is flushed (FlushFileBuffers) and
// replaces the target (DiskCalls::rename). A folder cannot be synced on
// Windows: commit() never has anything to say there.
//
// Failures throw FileFailure.
class AsideFile {
public:
    explicit AsideFile(const std::filesystem::path& target, DiskCalls& calls = DiskCalls::system());
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    // Appends `bytes`.
    void write(std::span<const std::uint8_t> bytes);
    // Writes `bytes` over what stands at `offset` (a header filled in at the
    // end); the next write still appends.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Gives the target its new content, as above. When the folder cannot be
    // synced after the rename, the new content is in place all the same (the
    // save took place, and nothing undoes it) but may not outlast a power
    // cut: returned is a message that says so, naming the file; nothing when
    // all is on disk.
    [[nodiscard]] std::optional<std::string> commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    // The name of the temporary file that the `attempt`-th try of a write of
    // `file` by this process uses (a try whose name is taken moves on to the
    // next).
    static std::filesystem::path temporaryName(const std::filesystem::path& file, int attempt);

private:
    [[noreturn]] void failAndDiscard(SystemError osError, std::string_view what);
    void writeFully(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> offset);

    DiskCalls* calls_;
    std::filesystem::path target_;  // as named, for the messages
    std::filesystem::path file_;
    std::filesystem::path temporary_;
    FileHandle fd_ = kNoFile;
    bool existed_ = false;
    unsigned oldMode_ = 0;
    unsigned oldOwner_ = 0;
    unsigned oldGroup_ = 0;
};

// Checks, before a run, what an AsideFile would refuse when the run writes
// `target` later: a name that is not a regular file, or a folder that is
// not there. Throws FileFailure.
void checkWritable(const std::filesystem::path& target);

// Removes the temporary files of `file` (AsideFile::temporaryName) that no
// writer holds any more: left by a process that is gone (killed half-way,
// or a computer that went off), in this PID namespace or any other.
void removeStaleTemporaries(const std::filesystem::path& file);

// A folder of one run's own, made afresh in `parent` under the name
// `prefix` and six characters (as mkdtemp(3) makes them), and held, as an
// AsideFile's temporary file is, by a lock for as long as it lives. Gone,
// it is removed with everything in it. Throws FileFailure.
//
// On Windows a folder cannot be locked: what holds it is the file
// kLockFile inside it, open without FILE_SHARE_DELETE for as long as the
// folder lives, which no other process can remove until this one has
// closed it or is gone.
class TemporaryFolder {
public:
    static constexpr std::string_view kLockFile = ".held";

    TemporaryFolder(const std::filesystem::path& parent, std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    // What holds it: the folder itself, locked, on POSIX; on Windows its
    // lock file, open (TemporaryFolder::kLockFile).
    FileHandle held_ = kNoFile;
};

// Removes the folders of `prefix` in `parent` (TemporaryFolder) that are
// this user's and that nobody holds any more.
void removeStaleFolders(const std::filesystem::path& parent, std::string_view prefix);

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

// What a save that took place has to say besides (AsideFile::commit): a
// message that names the file.
using SaveNotice = std::function<void(const std::string& message)>;

// Files of one directory on disk (by default the current one).
class DirectoryFiles final : public Files {
public:
    explicit DirectoryFiles(std::filesystem::path directory = ".", DiskCalls& calls = DiskCalls::system(),
                            SaveNotice notice = {})
        : directory_(std::move(directory)), calls_(&calls), notice_(std::move(notice)) {}

    std::unique_ptr<FileReader> open(std::string_view name) override;
    // The safe save, through AsideFile: a full or refusing disk, or a save
    // cut short, never leaves a half-written or emptied file behind. A file
    // that refuses writing is not replaced; a replaced file keeps its
    // permissions; a symbolic link stays a link and the file it leads to
    // gets the new content. A save that took place but may not be safe on
    // disk yet is no failure: it is told to the notice.
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

    const std::filesystem::path& directory() const { return directory_; }

    static std::filesystem::path temporaryName(const std::filesystem::path& file, int attempt) {
        return AsideFile::temporaryName(file, attempt);
    }

private:
    std::filesystem::path pathOf(std::string_view name) const;

    std::filesystem::path directory_;
    DiskCalls* calls_;
    SaveNotice notice_;
};

}  // namespace glacius::platform
