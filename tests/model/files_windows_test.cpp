// The file layer on Windows (run under wine on a Linux build machine).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "failure_outcome.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace glacius::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed with all in it afterwards.
class Folder {
public:
    Folder() {
        static int made = 0;
        path_ = fs::temp_directory_path() /
                ("glacius-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(made++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::size_t entriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

using testing::Outcome;
using testing::outcomeOf;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view kOld = "1519\r\n\"ABC\"\r\n";
constexpr std::string_view kNew = "2000\r\n\"XYZ\"\r\n";

// A text-mode file would have made every line end two bytes on the way out
// and stopped a read at the first 0x1A.
TEST(FilesOnWindows, EveryByteGoesOutAndComesBackAsItWas) {
    Folder dir;
    DirectoryFiles files(dir.path());
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 512; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    for (const char c : std::string_view("\n\r\n\x1a\n\r")) bytes.push_back(static_cast<std::uint8_t>(c));
    files.writeWhole("glacius.hgh", bytes);
    EXPECT_EQ(fs::file_size(dir.path() / "glacius.hgh"), bytes.size());
    EXPECT_EQ(files.readAtMost("glacius.hgh", 1 << 20), bytes);
    EXPECT_EQ(files.readAtMost("glacius.hgh", 27), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 27));

    // Streamed as a WAV capture is, its start written over at the end: the
    // next write still goes to the end of the file.
    AsideFile aside(dir.path() / "a.wav");
    aside.write(bytesOf("\n\r\x1a"));
    aside.writeAt(0, bytesOf("\r"));
    aside.write(bytesOf("\n"));
    EXPECT_EQ(aside.commit(), std::nullopt);
    EXPECT_EQ(contentOf(dir.path() / "a.wav"), "\r\r\x1a\n");
    EXPECT_EQ(entriesIn(dir.path()), 2U);
}

TEST(FilesOnWindows, AReplacedFileIsItsOldSelfUntilTheCommitAndItsNewSelfAfter) {
    Folder dir;
    const fs::path file = dir.path() / "glacius.hgh";
    DirectoryFiles(dir.path()).writeText("glacius.hgh", kOld);
    // Hidden, as a player may have made it: the replace keeps that.
    ASSERT_NE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    {
        AsideFile aside(file);
        aside.write(bytesOf(kNew));
        EXPECT_EQ(contentOf(file), kOld);
        EXPECT_EQ(entriesIn(dir.path()), 2U);
        EXPECT_EQ(aside.commit(), std::nullopt);
    }
    EXPECT_EQ(contentOf(file), kNew);
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
    EXPECT_EQ(entriesIn(dir.path()), 1U);
    {
        AsideFile aside(file);  // gone without a commit
        aside.write(bytesOf(kOld));
    }
    EXPECT_EQ(contentOf(file), kNew);
    EXPECT_EQ(entriesIn(dir.path()), 1U);
}

TEST(FilesOnWindows, NamesInAnyScriptReachTheSystemAsThemselves) {
    Folder dir;
    const fs::path folder = dir.path() / L"\u00dcbung";
    fs::create_directory(folder);
    DirectoryFiles files(folder);
    files.writeText("ping\xc3\xbcin.hgh", kOld);
    EXPECT_TRUE(fs::is_regular_file(folder / L"ping\u00fcin.hgh"));
    EXPECT_EQ(entriesIn(folder), 1U);
    EXPECT_EQ(files.readText("ping\xc3\xbcin.hgh"), kOld);
    // A temporary file that a killed save left under such a name goes too.
    put(folder / L"ping\u00fcin.hgh.1-0.new", "left");
    files.writeText("ping\xc3\xbcin.hgh", kNew);
    EXPECT_EQ(contentOf(folder / L"ping\u00fcin.hgh"), kNew);
    EXPECT_EQ(entriesIn(folder), 1U);
    // And a message names them as they are, in UTF-8.
    const Outcome missing = outcomeOf([&] { files.readText("\xc3\xa9t\xc3\xa9.pix"); });
    EXPECT_EQ(missing.number, errors::kFileNotFound);
    // (A backslash, which no name can hold, is the folders' separator there.)
    const std::string named =
        "\\\xc3\x9c"
        "bung\\\xc3\xa9t\xc3\xa9.pix\": ";
    EXPECT_NE(missing.message.find(named), std::string::npos) << missing.message;
}

TEST(FilesOnWindows, NamesThatWindowsKeepsForItselfAreRefused) {
    Folder dir;
    DirectoryFiles files(dir.path());
    for (const char* name :
         {"CON",  "con", "nul.txt", "Com1.log", "lpt9", "AUX.x.y", "prn", "con .txt", "COM\xc2\xb9", "a:b",
          "a\\b", "x.",  "x ",      "a|b",      "a*b",  "a?b",     "a<b", "a>b",      "a\"b",        "tab\tname"}) {
        EXPECT_EQ(outcomeOf([&] { files.writeText(name, kOld); }).number, errors::kBadFileName) << name;
        EXPECT_EQ(outcomeOf([&] { files.readText(name); }).number, errors::kBadFileName) << name;
    }
    EXPECT_EQ(entriesIn(dir.path()), 0U);
    // Names that only look like them are files like any other.
    for (const char* name : {"CONSOLE", "nul_", "COM10", "lpt0", "aux1.txt", ".hgh", "x.y", "glacius.hgh"}) {
        files.writeText(name, kOld);
        EXPECT_EQ(files.readText(name), kOld) << name;
    }
    EXPECT_EQ(entriesIn(dir.path()), 8U);
}

TEST(FilesOnWindows, TheSystemsFailuresBecomeTheGamesErrorNumbersAndNameTheFile) {
    Folder dir;
    DirectoryFiles files(dir.path());
    fs::create_directory(dir.path() / "folder");
    const Outcome missing = outcomeOf([&] { files.readText("pingplay.pix"); });
    EXPECT_EQ(missing.number, errors::kFileNotFound);
    EXPECT_NE(missing.message.find("pingplay.pix"), std::string::npos) << missing.message;
    DirectoryFiles gone(dir.path() / "no-such-folder");
    EXPECT_EQ(outcomeOf([&] { gone.readText("pingplay.pix"); }).number, errors::kPathNotFound);
    EXPECT_EQ(outcomeOf([&] { gone.writeText("glacius.hgh", kNew); }).number, errors::kPathNotFound);
    // No regular file: neither read nor replaced.
    const Outcome folder = outcomeOf([&] { files.readText("folder"); });
    EXPECT_EQ(folder.number, errors::kPathFileAccess);
    EXPECT_NE(folder.message.find("not a regular file"), std::string::npos) << folder.message;
    EXPECT_EQ(outcomeOf([&] { files.writeText("folder", kNew); }).number, errors::kPathFileAccess);
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
    EXPECT_EQ(outcomeOf([] { AsideFile device(L"\\\\.\\NUL"); }).number, errors::kPathFileAccess);

    // A read-only file, and one another program holds without sharing: kept
    // as they are, with the system's reason.
    const fs::path readOnly = dir.path() / "glacius.hgh";
    put(readOnly, kOld);
    ASSERT_NE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const Outcome refused = outcomeOf([&] { files.writeText("glacius.hgh", kNew); });
    EXPECT_EQ(refused.number, errors::kPathFileAccess);
    EXPECT_NE(refused.message.find("glacius.hgh\": "), std::string::npos) << refused.message;
    EXPECT_EQ(contentOf(readOnly), kOld);
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    const fs::path busy = dir.path() / "busy.hgh";
    put(busy, kOld);
    const HANDLE holder = ::CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const Outcome shared = outcomeOf([&] { files.writeText("busy.hgh", kNew); });
    EXPECT_EQ(shared.number, errors::kPathFileAccess);
    EXPECT_NE(shared.message.find("busy.hgh\": "), std::string::npos) << shared.message;
    EXPECT_EQ(outcomeOf([&] { files.readText("busy.hgh"); }).number, errors::kPathFileAccess);
    ::CloseHandle(holder);
    EXPECT_EQ(contentOf(busy), kOld);
    EXPECT_EQ(entriesIn(dir.path()), 3U);  // no temporary file left
}

// The system's calls, each noted (with the name of the file it was made on)
// before it is made; a flush or the replace may be made to fail.
class WatchedDisk final : public DiskCalls {
public:
    std::ptrdiff_t write(FileHandle file, std::span<const std::uint8_t> bytes,
                         std::optional<std::uint64_t> offset) override {
        calls.push_back("write " + nameOf(file) + (offset ? " at " + std::to_string(*offset) : ""));
        return DiskCalls::write(file, bytes, offset);
    }
    int sync(FileHandle file) override {
        calls.push_back("sync " + nameOf(file));
        if (failSyncs) {
            ::SetLastError(ERROR_DISK_FULL);
            return -1;
        }
        return DiskCalls::sync(file);
    }
    int rename(const fs::path& from, const fs::path& to) override {
        calls.push_back("rename " + from.filename().string() + " " + to.filename().string());
        if (failRenames) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return -1;
        }
        return DiskCalls::rename(from, to);
    }

    std::vector<std::string> calls;
    bool failSyncs = false;
    bool failRenames = false;

private:
    static std::string nameOf(FileHandle file) {
        wchar_t path[1024];
        const DWORD length = ::GetFinalPathNameByHandleW(file, path, 1024, FILE_NAME_NORMALIZED);
        return fs::path(std::wstring(path, length)).filename().string();
    }
};

// The new content is on the disk before it takes the file's name; until the
// commit nothing is flushed, so a long capture is not slowed by it.
TEST(FilesOnWindows, ASaveFlushesTheFileBeforeItReplacesTheOldOne) {
    Folder dir;
    const fs::path file = dir.path() / "glacius.hgh";
    const std::string temporary = AsideFile::temporaryName(file, 0).filename().string();
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        WatchedDisk disk;
        DirectoryFiles(dir.path(), disk).writeText("glacius.hgh", existed ? kNew : kOld);
        EXPECT_EQ(disk.calls, (std::vector<std::string>{"write " + temporary, "sync " + temporary,
                                                        "rename " + temporary + " glacius.hgh"}));
        EXPECT_EQ(contentOf(file), existed ? kNew : kOld);
    }
    // A flush or a replace that fails leaves the old file, and nothing else.
    for (const bool syncs : {true, false}) {
        WatchedDisk disk;
        (syncs ? disk.failSyncs : disk.failRenames) = true;
        const Outcome outcome = outcomeOf([&] { DirectoryFiles(dir.path(), disk).writeText("glacius.hgh", kOld); });
        EXPECT_EQ(outcome.number, errors::kPathFileAccess);
        EXPECT_NE(outcome.message.find("glacius.hgh\": "), std::string::npos) << outcome.message;
        EXPECT_EQ(contentOf(file), kNew);
        EXPECT_EQ(entriesIn(dir.path()), 1U);
    }
}

// Another writer of the same file, in a process of its own: this test
// program started again as the writer below (kHoldsASave), which holds a
// save half-written until it is ended.
class Writer {
public:
    explicit Writer(const fs::path& target) {
        std::wstring self(MAX_PATH, L'\0');
        self.resize(::GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
        std::wstring command = L"\"" + self + L"\"";
        const fs::path ready = fs::path(target) += ".ready";
        ::SetEnvironmentVariableW(L"GLACIUS_HELD_SAVE", target.c_str());
        // What it says goes nowhere: this program's output is the tests'.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const HANDLE nowhere = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                             OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nowhere;
        startup.hStdOutput = nowhere;
        startup.hStdError = nowhere;
        const bool started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                              &startup, &process_) != 0;
        ::CloseHandle(nowhere);
        ::SetEnvironmentVariableW(L"GLACIUS_HELD_SAVE", nullptr);
        if (!started) throw std::runtime_error("the writer did not start");
        for (int waited = 0; !fs::exists(ready); waited += 20) {
            if (waited > 60000) throw std::runtime_error("the writer did not get ready");
            ::Sleep(20);
        }
        fs::remove(ready);
    }
    ~Writer() { end(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Its temporary file's name.
    fs::path temporaryOf(const fs::path& target) const {
        fs::path name = target;
        return name += "." + std::to_string(process_.dwProcessId) + "-0.new";
    }
    // Asked to commit its save: what it said.
    std::string committed(const fs::path& target) {
        const fs::path done = fs::path(target) += ".done";
        put(fs::path(target) += ".commit", "");
        for (int waited = 0; !fs::exists(done); waited += 10) {
            if (waited > 60000) return "no answer";
            ::Sleep(10);
        }
        ::Sleep(50);
        const std::string said = contentOf(done);
        fs::remove(done);
        return said;
    }
    // Ended as by the task manager: no chance to clean up.
    void end() {
        if (process_.hProcess == nullptr) return;
        ::TerminateProcess(process_.hProcess, 137);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(std::exchange(process_.hProcess, nullptr));
    }

private:
    PROCESS_INFORMATION process_{};
};

// Started again by Writer, with GLACIUS_HELD_SAVE set, this program is that
// other writer before any test runs: it holds a save of the file named
// there half-written until the test asks for its commit (a file ".commit"
// beside it), and then until it is ended.
[[maybe_unused]] const bool kHoldsASave = [] {
    const wchar_t* target = ::_wgetenv(L"GLACIUS_HELD_SAVE");
    if (target == nullptr) return false;
    const fs::path file(target);
    AsideFile aside(file);
    aside.write(bytesOf("12"));
    put(fs::path(file) += ".ready", "up");
    while (!fs::exists(fs::path(file) += ".commit")) ::Sleep(10);
    fs::remove(fs::path(file) += ".commit");
    try {
        (void)aside.commit();
        put(fs::path(file) += ".done", "saved");
    } catch (const Failure& failure) {
        put(fs::path(file) += ".done", failure.what());
    }
    for (;;) ::Sleep(1000);
}();

// Whether a temporary file's writer lives is its hold on the file to say,
// never the PID in its name.
TEST(FilesOnWindows, ATemporaryFileIsKeptWhileItsWriterLivesAndRemovedOnceItIsGone) {
    Folder dir;
    const fs::path file = dir.path() / "glacius.hgh";
    put(file, kOld);
    Writer live(file);
    Writer killed(file);
    killed.end();
    put(dir.path() / "glacius.hgh.1-0.new", "left in another run");
    put(dir.path() / "glacius.hgh.1-x.new", "not of the pattern");
    ASSERT_TRUE(fs::exists(live.temporaryOf(file)));
    ASSERT_TRUE(fs::exists(killed.temporaryOf(file)));

    DirectoryFiles(dir.path()).writeText("glacius.hgh", kNew);
    EXPECT_EQ(contentOf(file), kNew);
    EXPECT_EQ(contentOf(live.temporaryOf(file)), "12");
    EXPECT_FALSE(fs::exists(killed.temporaryOf(file)));
    EXPECT_FALSE(fs::exists(dir.path() / "glacius.hgh.1-0.new"));
    EXPECT_TRUE(fs::exists(dir.path() / "glacius.hgh.1-x.new"));
    EXPECT_EQ(entriesIn(dir.path()), 3U);
    // The live writer's save goes through as if no other had run.
    EXPECT_EQ(live.committed(file), "saved");
    EXPECT_EQ(contentOf(file), "12");
    EXPECT_EQ(entriesIn(dir.path()), 2U);
}

// A name of the pattern that is taken, by a file someone holds (not to be
// removed) or a folder, is neither opened nor in the way: the next is used.
TEST(FilesOnWindows, ATakenTemporaryNameMovesTheSaveOnToTheNext) {
    Folder dir;
    const fs::path file = dir.path() / "glacius.hgh";
    put(file, kOld);
    const fs::path held = AsideFile::temporaryName(file, 0);
    put(held, "another's");
    const HANDLE holder =
        ::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    fs::create_directory(AsideFile::temporaryName(file, 1));

    DirectoryFiles(dir.path()).writeText("glacius.hgh", kNew);
    EXPECT_EQ(contentOf(file), kNew);
    ::CloseHandle(holder);
    EXPECT_EQ(contentOf(held), "another's");
    EXPECT_TRUE(fs::is_directory(AsideFile::temporaryName(file, 1)));
    EXPECT_EQ(entriesIn(dir.path()), 3U);
}

TEST(FilesOnWindows, AReplaysFolderIsKeptWhileHeldAndRemovedOnceNobodyHoldsIt) {
    Folder parent;
    auto held = std::make_unique<TemporaryFolder>(parent.path(), "glacius-replay-");
    const fs::path heldPath = held->path();
    put(heldPath / "glacius.hgh", kOld);
    // Left by a replay that was killed: its lock file is there, held by
    // nobody.
    const fs::path left = parent.path() / "glacius-replay-abc123";
    fs::create_directory(left);
    put(left / std::string(TemporaryFolder::kLockFile), "");
    put(left / "glacius.hgh", kOld);
    const fs::path other = parent.path() / "glacius-replay-abc";  // not of the pattern
    fs::create_directory(other);

    {
        const TemporaryFolder next(parent.path(), "glacius-replay-");
        EXPECT_NE(next.path(), heldPath);
        EXPECT_TRUE(fs::is_directory(next.path()));
        EXPECT_EQ(contentOf(heldPath / "glacius.hgh"), kOld);
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::exists(other));
    }
    EXPECT_EQ(entriesIn(parent.path()), 2U);
    held.reset();
    EXPECT_FALSE(fs::exists(heldPath));
    EXPECT_EQ(entriesIn(parent.path()), 1U);
}

}  // namespace
}  // namespace glacius::platform
