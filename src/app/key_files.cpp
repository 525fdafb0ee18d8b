/*
 * Reads a file named on the command line whole into memory and, for keys, parses it. readKeyScript
 * gets its text from readCommandLineFile, which holds it to the byte limit while reading; the line
 * limit is checked next, before the parser runs. A failure handled here prints its reason on
 * stderr and gives nullopt, so a caller need only test the result.
 */
#include "app/key_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "platform/quoting.h"

namespace glacius::app {

std::optional<std::string> readCommandLineFile(const std::filesystem::path& path, std::string_view what,
                                               std::size_t most) {
    // Prints the reason and returns nullopt, so that each failure below is a single return.
    const auto refuse = [&](const std::string& why) {
        std::cerr << "glacius: cannot read " << what << " " << platform::quotedPath(path) << ": " << why << "\n";
        return std::nullopt;
    };
#ifdef _WIN32
    // The name as UTF-16, as the system takes it; shared so that a file
    // another program has open can be read.
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken at once, since the folder test below makes system calls that may replace it.
        const DWORD error = ::GetLastError();
        // A folder cannot be opened as a file: say what it is.
        if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)) return refuse("not a regular file");
        return refuse(std::system_category().message(static_cast<int>(error)));
    }
    // Closes the handle on every way out; it is made only after the handle is known to be valid.
    struct Closer {
        HANDLE file;
        ~Closer() { ::CloseHandle(file); }
    } closer{file};
    // A pipe or a console has no end to read to.
    if (::GetFileType(file) != FILE_TYPE_DISK) return refuse("not a regular file");
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= most) {
        DWORD n = 0;
        // One byte more than the limit is asked for, to tell a full file from one too long. With a
        // limit of 16777216, a file of just that size leaves 1 to ask for, reads 0 and is
        // returned; one byte more ends the loop and is refused.
        const auto wanted = static_cast<DWORD>(std::min(sizeof chunk, most + 1 - bytes.size()));
        if (!::ReadFile(file, chunk, wanted, &n, nullptr))
            return refuse(std::system_category().message(static_cast<int>(::GetLastError())));
        if (n == 0) return bytes;
        bytes.append(chunk, n);
    }
#else
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the one that is read.
    if (::fstat(fd, &status) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= most) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, most + 1 - bytes.size()));
        // A signal broke in before any byte was read: try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
#endif
    return refuse("longer than " + std::to_string(most >> 20) + " MiB");
}

std::optional<formats::KeyScript> readKeyScript(const std::filesystem::path& file, std::string_view what,
                                                KeyFileLimits limits) {
    const std::optional<std::string> text = readCommandLineFile(file, what, limits.bytes);
    if (!text) return std::nullopt;
    // A last line without a newline counts too: "a\nb" and "a\nb\n" both have 2 lines, an empty
    // file 0.
    const auto lines = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')) +
                       (text->empty() || text->back() == '\n' ? 0 : 1);
    if (lines > limits.lines) {
        // Names the first line beyond the limit, 1000001 for a key script.
        std::cerr << "glacius: " << platform::shownPath(file) << ":" << limits.lines + 1 << ": " << what << " "
                  << platform::quotedPath(file) << " has more than " << limits.lines << " lines\n";
        return std::nullopt;
    }
    try {
        return formats::parseScript(*text, platform::shownPath(file));
    } catch (const formats::KeyScriptError& e) {
        std::cerr << "glacius: " << e.what() << "\n";
        return std::nullopt;
    }
}

}  // namespace glacius::app
