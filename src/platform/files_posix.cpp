#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/failure.h"
#include "platform/files_system.h"
#include "platform/quoting.h"

// The file layer on POSIX systems.
namespace glacius::platform {

using namespace files_system;

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int release() { return std::exchange(fd_, kNoFile); }

private:
    int fd_;
};

// The links a save follows before it gives up, as the system does.
constexpr int kMostLinks = 40;

// The game's error number for a failure of the system at `path`.
int errorNumberFor(SystemError osError, const std::filesystem::path& path) {
    switch (osError) {
        case ENOENT: {
            std::error_code ec;
            return std::filesystem::is_directory(folderOf(path), ec) ? errors::kFileNotFound : errors::kPathNotFound;
        }
        case ENOTDIR: return errors::kPathNotFound;
        case EMFILE:
        case ENFILE: return errors::kTooManyFiles;
        default: return errors::kPathFileAccess;
    }
}

}  // namespace

namespace files_system {

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

void fail(SystemError osError, const std::filesystem::path& path, std::string_view what) {
    const std::string reason = std::strerror(osError);
    throw FileFailure(errorNumberFor(osError, path), std::string(what) + " " + quotedPath(path) + ": " + reason,
                      reason);
}

}  // namespace files_system

namespace {

// Where `target` leads: itself, or the file at the end of its links (which
// need not exist yet); `status` what stands there, when `exists`.
std::filesystem::path followLinks(const std::filesystem::path& target, struct stat& status, bool& exists) {
    std::filesystem::path at = target;
    exists = false;
    for (int links = 0;; ++links) {
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno != ENOENT) fail(errno, target, "cannot write");
            return at;  // a new file (also where a link leads nowhere yet)
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return at;
        }
        if (links == kMostLinks) fail(ELOOP, target, "cannot write");
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) fail(ec.value(), target, "cannot write");
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
}

}  // namespace

std::ptrdiff_t DiskCalls::write(FileHandle fd, std::span<const std::uint8_t> bytes,
                                std::optional<std::uint64_t> offset) {
    return offset ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(*offset))
                  : ::write(fd, bytes.data(), bytes.size());
}

int DiskCalls::sync(FileHandle fd) { return ::fsync(fd); }

int DiskCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str());
}

namespace {

// Whether `fd` and `path` are one file: the name still leads to what was
// opened through it, not removed nor replaced since.
bool namesTheSame(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Takes the lock that a live writer holds on its temporary file or folder
// for as long as it lives; false when another holds it (or the system gives
// no lock here, which keeps the file too).
bool lockIfFree(int fd) {
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// Removes `path`, a temporary file (or, `folder`, a folder and all in it)
// that nobody holds: one whose lock this process can take. The lock is held
// while it goes, and the name checked to lead still to what was locked, so
// that a writer that has just made a file of that name and not yet locked
// it finds, once it has, that its name is gone, and makes another.
void removeIfNobodyHolds(const std::filesystem::path& path, bool folder) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    if (fd.get() < 0 || !lockIfFree(fd.get()) || !namesTheSame(fd.get(), path)) return;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))) return;
    if (folder) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    } else {
        ::unlink(path.c_str());
    }
}

}  // namespace

void removeStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folderOf(file), ec);
    if (ec) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!temporaryNameOf(entry.path().filename().native(), file.filename().native())) continue;
        // The PID only keeps the names of processes apart: whether the file's
        // writer lives is its lock's to say (a process in another PID
        // namespace has a number that means nothing here).
        removeIfNobodyHolds(entry.path(), false);
    }
}

void removeStaleFolders(const std::filesystem::path& parent, std::string_view prefix) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(parent, ec);
    if (ec) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!temporaryFolderName(entry.path().filename().string(), prefix)) continue;
        // Only this user's own: a shared folder such as /tmp holds others'.
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        removeIfNobodyHolds(entry.path(), true);
    }
}

TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent, std::string_view prefix) {
    removeStaleFolders(parent, prefix);
    // As for an AsideFile's file: a cleaner that took the new folder before
    // its lock was taken removes it, and another is made.
    for (int attempt = 0; held_ == kNoFile; ++attempt) {
        std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) fail(errno, parent, "cannot make a folder in");
        Descriptor fd(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() >= 0 && lockIfFree(fd.get()) && namesTheSame(fd.get(), pattern)) {
            path_ = pattern;
            held_ = fd.release();
        } else if (attempt == 99) {
            fail(EEXIST, parent, "cannot make a folder in");
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    // Removed while still held.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    ::close(held_);
}

void checkWritable(const std::filesystem::path& target) {
    struct stat status {};
    bool exists = false;
    const std::filesystem::path file = followLinks(target, status, exists);
    if (exists && !S_ISREG(status.st_mode)) notRegular(target);
    if (exists) return;
    struct stat folder {};
    if (::stat(folderOf(file).c_str(), &folder) != 0) fail(errno, target, "cannot write");
    if (!S_ISDIR(folder.st_mode)) fail(ENOTDIR, target, "cannot write");
}

AsideFile::AsideFile(const std::filesystem::path& target, DiskCalls& calls) : calls_(&calls), target_(target) {
    struct stat old {};
    file_ = followLinks(target, old, existed_);
    if (existed_) {
        if (!S_ISREG(old.st_mode)) notRegular(target);
        // A file that refuses writing keeps its content: the write fails as
        // writing the file itself would have failed.
        Descriptor probe(::open(file_.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (probe.get() < 0) fail(errno, target, "cannot write");
        oldMode_ = old.st_mode & 07777;
        oldOwner_ = old.st_uid;
        oldGroup_ = old.st_gid;
    }
    removeStaleTemporaries(file_);
    // Exclusively: never through a name that exists, nor a link. A name left
    // by a write that was cut short only moves this one on to the next.
    for (int attempt = 0; fd_ == kNoFile; ++attempt) {
        temporary_ = temporaryName(file_, attempt);
        // Readable by the owner only until it has the old file's permissions.
        const mode_t mode = existed_ ? S_IRUSR | S_IWUSR : 0666;
        Descriptor fd(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() < 0 && (errno != EEXIST || attempt == 99)) fail(errno, target, "cannot write");
        if (fd.get() < 0) continue;
        // Held for as long as this writer lives (and not a moment longer: the
        // lock goes with the process), it tells the cleaners that the file is
        // alive. A cleaner that took it first, between the file's making and
        // the lock, removes it: the name is then no longer this file's, and
        // the next name is tried.
        if (lockIfFree(fd.get()) && namesTheSame(fd.get(), temporary_)) {
            fd_ = fd.release();
        } else if (attempt == 99) {
            fail(EEXIST, target, "cannot write");
        }
    }
}

AsideFile::~AsideFile() { discard(); }

void AsideFile::discard() {
    if (fd_ == kNoFile) return;
    // Removed while still locked: no cleaner takes the name for its own.
    ::unlink(temporary_.c_str());
    ::close(std::exchange(fd_, kNoFile));
}

void AsideFile::failAndDiscard(SystemError osError, std::string_view what) {
    discard();
    fail(osError, target_, what);
}

void AsideFile::write(std::span<const std::uint8_t> bytes) { writeFully(bytes, std::nullopt); }

void AsideFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) { writeFully(bytes, offset); }

void AsideFile::writeFully(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> offset) {
    if (fd_ == kNoFile) fail(EBADF, target_, "cannot write");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::ptrdiff_t n =
            calls_->write(fd_, bytes.subspan(done), offset ? std::optional(*offset + done) : std::nullopt);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failAndDiscard(n < 0 ? errno : EIO, "cannot write");
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> AsideFile::commit() {
    if (fd_ == kNoFile) fail(EBADF, target_, "cannot write");
    if (existed_) {
        // The owner may stay only where the system allows it (root saving a
        // player's file); the permissions always do.
        if (::fchown(fd_, oldOwner_, oldGroup_) != 0) {
        }
        if (::fchmod(fd_, oldMode_) != 0) failAndDiscard(errno, "cannot write");
    }
    if (calls_->sync(fd_) != 0) failAndDiscard(errno, "cannot write");
    // A long write (a WAV capture of a whole run) may find something else
    // at its name by the end: it is never replaced either.
    struct stat now {};
    if (::lstat(file_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        discard();
        notRegular(target_);
    }
    // The lock stays until the rename is done (a copy of the descriptor
    // holds it), so that no cleaner takes the file for one left behind; the
    // descriptor itself is closed first, as a close may be the first to
    // report that a write failed.
    const Descriptor held(::dup(fd_));
    if (held.get() < 0) failAndDiscard(errno, "cannot write");
    const int closed = ::close(std::exchange(fd_, kNoFile));
    if (closed != 0 || calls_->rename(temporary_, file_) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        fail(error, target_, closed != 0 ? "cannot write" : "cannot replace");
    }
    // The rename is only lasting once the folder that holds it is on disk.
    // Should that fail, the new content is in place all the same: saved,
    // but not yet sure to outlast a power cut.
    Descriptor dir(::open(folderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (calls_->sync(dir.get()) != 0 && errno != EINVAL))
        return "saved " + quotedPath(target_) + ", but it may not be safe on disk yet: " + std::strerror(errno);
    return std::nullopt;
}

namespace {

class DescriptorReader final : public FileReader {
public:
    DescriptorReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    std::size_t read(std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::read(fd_.get(), into.data() + done, into.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                throw Failure(errors::kPathFileAccess,
                              "cannot read " + quotedPath(path_) + ": " + std::strerror(errno));
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    Descriptor fd_;
    std::string path_;
};

}  // namespace

std::unique_ptr<FileReader> DirectoryFiles::open(std::string_view name) {
    const std::filesystem::path path = pathOf(name);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) fail(errno, path, "cannot open");
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) fail(errno, path, "cannot open");
    if (!S_ISREG(status.st_mode)) notRegular(path);
    return std::make_unique<DescriptorReader>(fd.release(), path.string());
}

}  // namespace glacius::platform
