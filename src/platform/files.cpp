#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/failure.h"

namespace glacius::platform {

std::string Files::readText(std::string_view name) {
    const std::vector<std::uint8_t> bytes = readWhole(name);
    return std::string(bytes.begin(), bytes.end());
}

void Files::writeText(std::string_view name, std::string_view text) {
    writeWhole(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

std::filesystem::path DirectoryFiles::pathOf(std::string_view name) const {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw Failure(errors::kBadFileName, "\"" + std::string(name) + "\" is not a plain file name");
    return directory_ / std::string(name);
}

void DirectoryFiles::fail(int osError, std::string_view name, std::string_view what) const {
    int number = errors::kPathFileAccess;
    switch (osError) {
        case ENOENT: {
            std::error_code ec;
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

std::vector<std::uint8_t> DirectoryFiles::readWhole(std::string_view name) {
    const std::filesystem::path path = pathOf(name);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail(errno, name, "cannot open");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, name, "cannot read");
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void DirectoryFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path path = pathOf(name);
    std::filesystem::path temporary = path;
    temporary += ".new";
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) fail(errno, name, "cannot write");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::unlink(temporary.c_str());
            fail(error, name, "cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(error, name, "cannot write");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(error, name, "cannot replace");
    }
}

}  // namespace glacius::platform
