/*
 * Reads and writes whole files of one directory, turning system errors into the game's Failure
 * numbers. A name is checked and joined to the directory before the system sees it. Reading opens
 * a descriptor, makes sure it is a regular file and hands it to a reader, which the bounded reads
 * drain in chunks. Saving follows links to the real target, fills a temporary file beside it,
 * syncs that, renames it over the target and then syncs the folder. The order matters: until the
 * rename, the target keeps its old content.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/failure.h"

namespace glacius::platform {

std::vector<std::uint8_t> Files::readAtMost(std::string_view name, std::size_t most) {
    const std::unique_ptr<FileReader> reader = open(name);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    while (bytes.size() < most) {
        // The request shrinks to what is still allowed: with `most` at 20000, the first asks for
        // 16384 bytes and the second for 3616, so the result never exceeds the limit.
        const std::size_t n = reader->read(std::span(chunk, std::min(sizeof chunk, most - bytes.size())));
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::string Files::readText(std::string_view name, std::size_t most) {
    const std::vector<std::uint8_t> bytes = readAtMost(name, most);
    return std::string(bytes.begin(), bytes.end());
}

void Files::writeText(std::string_view name, std::string_view text) {
    writeWhole(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace {

// Owns one system descriptor and closes it when it goes, with -1 for none. Copying is barred
// because two owners would close the same number twice, perhaps after the system had reused it.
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
    // Hands the descriptor to the caller, who must now close it; the -1 left behind keeps the
    // destructor away from it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The links a save follows before it gives up, as the system does.
constexpr int kMostLinks = 40;

}  // namespace

std::size_t MemoryReader::read(std::span<std::uint8_t> into) {
    // `at_` grows by no more than what is left, so the subtraction cannot wrap. With 10 bytes held
    // and 8 read, a request for 4 gets 2, and the next gets 0.
    const std::size_t count = std::min(into.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
    at_ += count;
    return count;
}

// A slash could lead out of the directory, and a NUL would cut the name short in the system's
// calls, which take C strings.
void checkPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw Failure(errors::kBadFileName, "\"" + std::string(name) + "\" is not a plain file name");
}

std::filesystem::path DirectoryFiles::pathOf(std::string_view name) const {
    checkPlainFileName(name);
    return directory_ / std::string(name);
}

void DirectoryFiles::fail(int osError, std::string_view name, std::string_view what) const {
    int number = errors::kPathFileAccess;
    switch (osError) {
        case ENOENT: {
            std::error_code ec;
            // ENOENT alone does not tell a missing file from a missing directory, so the directory
            // is looked up; a lookup that fails counts as missing.
            number = std::filesystem::is_directory(directory_, ec) ? errors::kFileNotFound : errors::kPathNotFound;
            break;
        }
        case ENOTDIR: number = errors::kPathNotFound; break;
        case EMFILE:
        case ENFILE: number = errors::kTooManyFiles; break;
        default: break;
    }
    throw Failure(number, std::string(what) + " \"" + pathOf(name).string() + "\": " + std::strerror(osError));
}

namespace {

class DescriptorReader final : public FileReader {
public:
    DescriptorReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    std::size_t read(std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        // A single system read may return less than was asked, so this goes on until the span is
        // full or the file ends. A short count therefore means the end of the file.
        while (done < into.size()) {
            const ssize_t n = ::read(fd_.get(), into.data() + done, into.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw Failure(errors::kPathFileAccess, "cannot read \"" + path_ + "\": " + std::strerror(errno));
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    Descriptor fd_;
    std::string path_;
};

[[noreturn]] void notRegular(const std::filesystem::path& path) {
    throw Failure(errors::kPathFileAccess, "\"" + path.string() + "\" is not a regular file");
}

}  // namespace

std::unique_ptr<FileReader> DirectoryFiles::open(std::string_view name) {
    const std::filesystem::path path = pathOf(name);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) fail(errno, name, "cannot open");
    struct stat status {};
    // Asking the open descriptor, not the path, checks the very file that will be read, even if
    // the name has since been given to another.
    if (::fstat(fd.get(), &status) != 0) fail(errno, name, "cannot open");
    if (!S_ISREG(status.st_mode)) notRegular(path);
    return std::make_unique<DescriptorReader>(fd.release(), path.string());
}

std::filesystem::path DirectoryFiles::temporaryName(const std::filesystem::path& file, int attempt) {
    std::filesystem::path temporary = file;
    // Appended to the whole path, so the temporary file shares the target's folder and the rename
    // stays within one directory. For "scores", process 412 and attempt 0 this gives
    // "scores.412-0.new".
    temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".new";
    return temporary;
}

void DirectoryFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path link = pathOf(name);

    // A symbolic link stays: the file it leads to is the one replaced.
    std::filesystem::path target = link;
    struct stat old {};
    bool existed = false;
    for (int links = 0;; ++links) {
        // lstat reports a link itself rather than what it leads to, which lets the loop walk the
        // chain one step at a time.
        if (::lstat(target.c_str(), &old) != 0) {
            if (errno != ENOENT) fail(errno, name, "cannot write");
            break;  // a new file (also where a link leads nowhere yet)
        }
        if (!S_ISLNK(old.st_mode)) {
            existed = true;
            break;
        }
        // Forty links are followed; a forty-first, or a circle of links, ends here with ELOOP.
        if (links == kMostLinks) fail(ELOOP, name, "cannot write");
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) fail(ec.value(), name, "cannot write");
        // A relative link counts from the folder that holds it, not from the current one:
        // "saves/a" leading to "../b" becomes "saves/../b".
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    if (existed) {
        if (!S_ISREG(old.st_mode)) notRegular(link);
        // A file that refuses writing keeps its content: the save fails as
        // writing the file itself would have failed.
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (probe.get() < 0) fail(errno, name, "cannot write");
    }

    // Exclusively: never through a name that exists, nor a link. A name left
    // by a save that was cut short only moves this one on to the next.
    std::filesystem::path temporary;
    Descriptor fd;
    for (int attempt = 0; fd.get() < 0; ++attempt) {
        temporary = temporaryName(target, attempt);
        // Readable by the owner only until it has the old file's permissions.
        const mode_t mode = existed ? S_IRUSR | S_IWUSR : 0666;
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        // Only a taken name is worth another try, and after attempts 0 to 99 even that ends the
        // save.
        if (fd.get() < 0 && (errno != EEXIST || attempt == 99)) fail(errno, name, "cannot write");
    }
    // The error comes in by value, so closing and unlinking cannot overwrite the errno to be
    // reported.
    const auto failAndRemove = [&](int error, std::string_view what) {
        fd.reset(-1);
        ::unlink(temporary.c_str());
        fail(error, name, what);
    };

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno and would keep the loop turning, so it is
        // reported as EIO.
        if (n <= 0) failAndRemove(n < 0 ? errno : EIO, "cannot write");
        done += static_cast<std::size_t>(n);
    }
    if (existed) {
        // The owner may stay only where the system allows it (root saving a
        // player's file); the permissions always do.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
        }
        // Set after the owner, since a change of owner can clear the set-user-ID and set-group-ID
        // bits. The mask drops the file type: 0100644 becomes 0644.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) failAndRemove(errno, "cannot write");
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd.get()) != 0) failAndRemove(errno, "cannot write");
    // A close can be the first to report a failed write, so its result counts. Released
    // beforehand, the descriptor is not closed again by failAndRemove.
    if (::close(fd.release()) != 0) failAndRemove(errno, "cannot write");
    if (::rename(temporary.c_str(), target.c_str()) != 0) failAndRemove(errno, "cannot replace");

    // The rename is only lasting once the folder that holds it is on disk.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // EINVAL is let through because some file systems do not support syncing a folder.
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) fail(errno, name, "cannot sync the folder of");
}

}  // namespace glacius::platform
