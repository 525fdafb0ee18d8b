// The file layer on Windows: every file opened in binary (the handles of
// CreateFileW know no text mode), every name handed to the system as
// UTF-16, a temporary file held by its writer through its sharing mode,
// and a save that replaces its target in one step.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/files_system.h"
#include "platform/quoting.h"

namespace glacius::platform {

using namespace files_system;

namespace {

// A HANDLE that closes itself; none (kNoFile) where CreateFileW failed.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : handle_(handle == INVALID_HANDLE_VALUE ? kNoFile : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != kNoFile) ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != kNoFile; }
    HANDLE release() { return std::exchange(handle_, kNoFile); }
    void reset(HANDLE handle) {
        if (handle_ != kNoFile) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

// The system's reason for `error`, as UTF-8 text of one line.
std::string reasonFor(SystemError error) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) ::LocalFree(text);
    while (!wide.empty() &&
           (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty()) return "system error " + std::to_string(error);
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string reason(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), reason.data(), bytes, nullptr,
                          nullptr);
    for (char& c : reason)
        if (c == '\r' || c == '\n') c = ' ';
    return reason;
}

// The game's error number for a failure of the system at `path`.
int errorNumberFor(SystemError error, const std::filesystem::path& path) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: {
            std::error_code ec;
            return std::filesystem::is_directory(folderOf(path), ec) ? errors::kFileNotFound : errors::kPathNotFound;
        }
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY: return errors::kPathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES: return errors::kTooManyFiles;
        default: return errors::kPathFileAccess;  // access denied, a sharing violation, a full disk, ...
    }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes of a file that a save keeps: whether it is hidden, a
// system file, to be archived, left out of the index.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Whether `handle` is a regular file: on a disk, and no folder (a device, a
// pipe, the console are not).
bool regular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The name of what `handle` is open on, links followed: a path without
// the "\\?\" that the system puts before it where the path is short enough
// to go without.
std::filesystem::path finalPathOf(HANDLE handle, const std::filesystem::path& named) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) fail(::GetLastError(), named, "cannot write");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length + 1);
    }
    if (path.starts_with(L"\\\\?\\UNC\\") && path.size() < MAX_PATH) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\") && path.size() - 4 < MAX_PATH) return path.substr(4);
    return path;
}

// Where `target` leads: itself when it is no link (or nothing yet), else
// the file at the end of its links. `handle` is what stands there, opened
// for no access and shared with everyone, or none when nothing does.
std::filesystem::path followLinks(const std::filesystem::path& target, Handle& handle) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return target;  // a new file
        fail(error, target, "cannot write");
    }
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, to be refused as one.
    Handle opened(
        ::CreateFileW(target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened) {
        const DWORD error = ::GetLastError();
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            throw FileFailure(errors::kPathFileAccess, quotedPath(target) + " is a link that leads nowhere",
                              "a link that leads nowhere");
        fail(error, target, "cannot write");
    }
    std::filesystem::path file = target;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && ::GetFileType(opened.get()) == FILE_TYPE_DISK)
        file = finalPathOf(opened.get(), target);
    handle.reset(opened.release());
    return file;
}

// Removes `path`, a temporary file of a writer's that nobody holds: its
// writer holds it open without FILE_SHARE_DELETE for as long as it lives,
// so the removal fails (ERROR_SHARING_VIOLATION) while it does, and comes
// through once the writer is gone, however it went. A folder or a device of
// the name is never removed (DeleteFileW removes files only, and a link
// itself rather than what it leads to).
void removeIfNobodyHolds(const std::filesystem::path& path) { ::DeleteFileW(path.c_str()); }

std::wstring randomLetters(std::size_t count) {
    static constexpr wchar_t kLetters[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::mt19937 random(std::random_device{}() ^ ::GetCurrentProcessId() ^ ::GetTickCount());
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    std::wstring letters;
    for (std::size_t i = 0; i < count; ++i) letters += kLetters[pick(random)];
    return letters;
}

}  // namespace

namespace files_system {

unsigned long processId() { return ::GetCurrentProcessId(); }

void fail(SystemError osError, const std::filesystem::path& path, std::string_view what) {
    const std::string reason = reasonFor(osError);
    throw FileFailure(errorNumberFor(osError, path), std::string(what) + " " + quotedPath(path) + ": " + reason,
                      reason);
}

}  // namespace files_system

std::ptrdiff_t DiskCalls::write(FileHandle file, std::span<const std::uint8_t> bytes,
                                std::optional<std::uint64_t> offset) {
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (offset) {
        // At the offset; the file's own position (which the call then moves)
        // is never used for the writes that append.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(*offset & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(*offset >> 32);
        if (::WriteFile(file, bytes.data(), count, &written, &at) == 0) return -1;
    } else {
        LARGE_INTEGER none{};
        if (::SetFilePointerEx(file, none, nullptr, FILE_END) == 0 ||
            ::WriteFile(file, bytes.data(), count, &written, nullptr) == 0)
            return -1;
    }
    return static_cast<std::ptrdiff_t>(written);
}

int DiskCalls::sync(FileHandle file) { return ::FlushFileBuffers(file) != 0 ? 0 : -1; }

int DiskCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Over a file that exists, ReplaceFileW keeps what the old file had
    // besides its bytes (its attributes, its access control list, its
    // creation time); for a new name, and should the old file be gone by
    // then, a move that replaces and returns once it is on the disk.
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0)
        return 0;
    const DWORD error = ::GetLastError();
    // ERROR_UNABLE_TO_REMOVE_REPLACED leaves both files as they were;
    // ERROR_UNABLE_TO_MOVE_REPLACEMENT has removed the old file and left the
    // new one at its temporary name, which the move below then gives the
    // file's name.
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        ::SetLastError(error);
        return -1;
    }
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ? 0 : -1;
}

void removeStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folderOf(file), ec);
    if (ec) return;
    const std::string fileName = utf8Path(file.filename());
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!temporaryNameOf(utf8Path(entry.path().filename()), fileName)) continue;
        // Whether its writer lives is its sharing mode's to say, never the
        // PID in its name.
        removeIfNobodyHolds(entry.path());
    }
}

void removeStaleFolders(const std::filesystem::path& parent, std::string_view prefix) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(parent, ec);
    if (ec) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!temporaryFolderName(utf8Path(entry.path().filename()), prefix)) continue;
        // A folder, and no link or junction to one elsewhere. The temporary
        // folder of Windows is the user's own, so no owner is checked.
        const DWORD attributes = ::GetFileAttributesW(entry.path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        // Its lock file removed is the sign that nobody holds it. A folder
        // without one is left: a run that has just made it and is about to
        // make its lock file, or one killed in between, which holds nothing.
        const std::filesystem::path lock = entry.path() / std::string(TemporaryFolder::kLockFile);
        if (::DeleteFileW(lock.c_str()) == 0) continue;
        std::filesystem::remove_all(entry.path(), ec);
    }
}

TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent, std::string_view prefix) {
    removeStaleFolders(parent, prefix);
    for (int attempt = 0; held_ == kNoFile; ++attempt) {
        std::filesystem::path folder = parent / std::string(prefix);
        folder += randomLetters(6);
        if (::CreateDirectoryW(folder.c_str(), nullptr) == 0) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_ALREADY_EXISTS || attempt == 99) fail(error, parent, "cannot make a folder in");
            continue;
        }
        // Held from here on. A cleaner that took the folder for a dead
        // run's before the lock file was made has removed it: another is
        // made.
        const std::filesystem::path lock = folder / std::string(kLockFile);
        Handle held(::CreateFileW(lock.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (held) {
            path_ = folder;
            held_ = held.release();
        } else if (attempt == 99) {
            fail(::GetLastError(), parent, "cannot make a folder in");
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    // The lock file can only go once it is closed; the rest goes with it.
    ::CloseHandle(held_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void checkWritable(const std::filesystem::path& target) {
    Handle handle;
    const std::filesystem::path file = followLinks(target, handle);
    if (handle && !regular(handle.get())) notRegular(target);
    if (handle) return;
    const DWORD folder = ::GetFileAttributesW(folderOf(file).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES) fail(::GetLastError(), target, "cannot write");
    if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) fail(ERROR_DIRECTORY, target, "cannot write");
}

AsideFile::AsideFile(const std::filesystem::path& target, DiskCalls& calls) : calls_(&calls), target_(target) {
    Handle old;
    file_ = followLinks(target, old);
    existed_ = static_cast<bool>(old);
    if (existed_) {
        if (!regular(old.get())) notRegular(target);
        // A file that refuses writing (read-only, or open in another program
        // that shares no writing) keeps its content: the write fails as
        // writing the file itself would have failed.
        const Handle probe(::CreateFileW(file_.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) fail(::GetLastError(), target, "cannot write");
        // What the replace keeps of the old file's attributes (a hidden
        // file stays hidden), as ReplaceFileW does where the file system
        // gives it a way.
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileInformationByHandle(old.get(), &information) != 0)
            oldMode_ = information.dwFileAttributes & kKeptAttributes;
    }
    removeStaleTemporaries(file_);
    // Exclusively: CREATE_NEW never opens a name that exists, nor a link.
    // Without FILE_SHARE_DELETE (nor writing) for anyone else, for as long as
    // this writer holds it open: so it says it lives.
    for (int attempt = 0; fd_ == kNoFile; ++attempt) {
        temporary_ = temporaryName(file_, attempt);
        Handle handle(::CreateFileW(temporary_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (handle) {
            fd_ = handle.release();
            break;
        }
        // A name taken moves on to the next (access is denied to a name
        // that is being removed, or that a folder has).
        const DWORD error = ::GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
        if (!taken || attempt == 99) fail(error, target, "cannot write");
    }
}

AsideFile::~AsideFile() { discard(); }

void AsideFile::discard() {
    if (fd_ == kNoFile) return;
    ::CloseHandle(std::exchange(fd_, kNoFile));
    ::DeleteFileW(temporary_.c_str());
}

void AsideFile::failAndDiscard(SystemError osError, std::string_view what) {
    discard();
    fail(osError, target_, what);
}

void AsideFile::write(std::span<const std::uint8_t> bytes) { writeFully(bytes, std::nullopt); }

void AsideFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) { writeFully(bytes, offset); }

void AsideFile::writeFully(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> offset) {
    if (fd_ == kNoFile) fail(ERROR_INVALID_HANDLE, target_, "cannot write");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::ptrdiff_t n =
            calls_->write(fd_, bytes.subspan(done), offset ? std::optional(*offset + done) : std::nullopt);
        if (n <= 0) failAndDiscard(n < 0 ? ::GetLastError() : ERROR_WRITE_FAULT, "cannot write");
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> AsideFile::commit() {
    if (fd_ == kNoFile) fail(ERROR_INVALID_HANDLE, target_, "cannot write");
    if (existed_) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = oldMode_ != 0 ? oldMode_ : FILE_ATTRIBUTE_NORMAL;
        if (::SetFileInformationByHandle(fd_, FileBasicInfo, &basic, sizeof basic) == 0)
            failAndDiscard(::GetLastError(), "cannot write");
    }
    if (calls_->sync(fd_) != 0) failAndDiscard(::GetLastError(), "cannot write");
    // A long write (a WAV capture of a whole run) may find something else
    // at its name by the end: it is never replaced either.
    const DWORD now = ::GetFileAttributesW(file_.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        discard();
        notRegular(target_);
    }
    // The replace needs the file closed (it takes the name away from under
    // any handle that shares no removal). From the close to the replace a
    // cleaner could take it for one left behind: it would only find it
    // after this moment, and then the replace fails and says so.
    ::CloseHandle(std::exchange(fd_, kNoFile));
    if (calls_->rename(temporary_, file_) != 0) {
        const DWORD error = ::GetLastError();
        // The new content is dropped only where the old file is still there;
        // where it went with the failed replace, the new one is kept and named.
        if (::GetFileAttributesW(file_.c_str()) != INVALID_FILE_ATTRIBUTES ||
            ::GetFileAttributesW(temporary_.c_str()) == INVALID_FILE_ATTRIBUTES) {
            ::DeleteFileW(temporary_.c_str());
            fail(error, target_, "cannot replace");
        }
        const std::string reason = reasonFor(error);
        throw FileFailure(errorNumberFor(error, file_),
                          "cannot replace " + quotedPath(target_) + ": " + reason + "; its new content is in " +
                              quotedPath(temporary_),
                          reason);
    }
    // Windows has no sync of a folder: the replace is as lasting as the file
    // system makes it (MOVEFILE_WRITE_THROUGH where a move did it), and there
    // is nothing to say.
    return std::nullopt;
}

namespace {

class HandleReader final : public FileReader {
public:
    HandleReader(HANDLE handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

    std::size_t read(std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        while (done < into.size()) {
            DWORD n = 0;
            const DWORD count = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1U << 30));
            if (::ReadFile(handle_.get(), into.data() + done, count, &n, nullptr) == 0) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_HANDLE_EOF) break;
                throw Failure(errors::kPathFileAccess, "cannot read " + quotedPath(path_) + ": " + reasonFor(error));
            }
            if (n == 0) break;
            done += n;
        }
        return done;
    }

private:
    Handle handle_;
    std::filesystem::path path_;
};

}  // namespace

std::unique_ptr<FileReader> DirectoryFiles::open(std::string_view name) {
    const std::filesystem::path path = pathOf(name);
    // Shared with every other program (one that writes the file, or is
    // about to replace it, is not kept from it); a folder is opened too, to
    // be refused as one, and a pipe never waits (CreateFileW fails at once
    // when it is busy).
    Handle handle(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr));
    if (!handle) fail(::GetLastError(), path, "cannot open");
    if (!regular(handle.get())) notRegular(path);
    return std::make_unique<HandleReader>(handle.release(), path);
}

}  // namespace glacius::platform
