#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure_outcome.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "test_support.h"

namespace glacius::platform {
namespace {

using namespace glacius::formats;
using namespace glacius::host;

namespace fs = std::filesystem;

using testing::Outcome;
using testing::outcomeOf;

int errorOf(const std::function<void()>& action) { return outcomeOf(action).number; }

std::string contentOf(const fs::path& path) { return testing::fileText(path); }

fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

std::size_t entriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

constexpr std::string_view kOld = "1519\r\n\"ABC\"\r\n";
constexpr std::string_view kNew = "2000\r\n\"XYZ\"\r\n";

TEST(Files, ReadsAndWritesWholeFiles) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    files.writeText("glacius.hgh", kOld);
    EXPECT_EQ(files.readText("glacius.hgh"), kOld);
    files.writeText("glacius.hgh", "0,\"GLACIUS\"\r\n");  // replaces, never appends
    EXPECT_EQ(files.readText("glacius.hgh"), "0,\"GLACIUS\"\r\n");
    EXPECT_EQ(fs::file_size(dir.path() / "glacius.hgh"), 13U);
    EXPECT_EQ(entriesIn(dir.path()), 1U);  // no temporary left
}

TEST(Files, AReadTakesNoMoreThanItsBound) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    {
        std::ofstream big(dir.path() / "big.pix", std::ios::binary);
        big << "0123456789";
    }
    fs::resize_file(dir.path() / "big.pix", std::uintmax_t{1} << 32);  // sparse: 4 GiB that cost nothing
    const std::vector<std::uint8_t> bytes = files.readAtMost("big.pix", 16391);
    EXPECT_EQ(bytes.size(), 16391U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "0123456789");
    EXPECT_EQ(files.readAtMost("big.pix", 4).size(), 4U);
}

TEST(Files, OperatingSystemFailuresBecomeTheGamesErrorNumbers) {
    ::alarm(20);  // a read that waits on the FIFO would hang the test: end it instead
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path() / "zero");
    fs::create_symlink("/dev/null", dir.path() / "null");
    DirectoryFiles gone(dir.path() / "no-such-directory");

    const std::pair<const char*, int> reads[] = {
        {"pingplay.pix", errors::kFileNotFound},
        // No regular file: refused at once, never read.
        {"folder", errors::kPathFileAccess},
        {"fifo", errors::kPathFileAccess},
        {"zero", errors::kPathFileAccess},
        {"null", errors::kPathFileAccess},
        {"../etc/passwd", errors::kBadFileName},
        {"", errors::kBadFileName},
    };
    for (const auto& [name, number] : reads) {
        const Outcome outcome = outcomeOf([&] { files.readAtMost(name, 100); });
        EXPECT_EQ(outcome.number, number) << name;
        if (number == errors::kPathFileAccess) {
            EXPECT_NE(outcome.message.find(name), std::string::npos) << name;
        }
    }
    EXPECT_EQ(errorOf([&] { gone.readAtMost("pingplay.pix", 100); }), errors::kPathNotFound);
    EXPECT_EQ(errorOf([&] { gone.writeText("glacius.hgh", "0"); }), errors::kPathNotFound);
    // A save never replaces what is not a regular file.
    for (const char* name : {"folder", "fifo"}) {
        EXPECT_EQ(errorOf([&] { files.writeText(name, "0"); }), errors::kPathFileAccess) << name;
        EXPECT_FALSE(fs::is_regular_file(dir.path() / name)) << name;
    }
    EXPECT_EQ(entriesIn(dir.path()), 4U);  // nothing left behind
    ::alarm(0);
}

// The old record survives every save that fails, and the failure names the file.
TEST(Files, AFailedSaveLeavesTheOldFileAsItWasAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    };
    const Case cases[] = {
        {"a write-protected file", [](const fs::path&) {}, fs::perms::owner_read | fs::perms::group_read},
        {"a write-protected folder",
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }},
    };
    for (const Case& c : cases) {
        testing::TemporaryDirectory dir;
        const fs::path file = dir.path() / "glacius.hgh";
        { std::ofstream(file, std::ios::binary) << kOld; }
        fs::permissions(file, c.mode);
        const int number = testing::asUserNotRoot(dir.path(), [&] {
            DirectoryFiles files(dir.path());
            c.prepare(dir.path());
            const Outcome outcome = outcomeOf([&] { files.writeText("glacius.hgh", kNew); });
            fs::permissions(dir.path(), fs::perms::owner_all);
            return outcome.message.find("glacius.hgh") == std::string::npos ? 1 : outcome.number;
        });
        EXPECT_EQ(number, errors::kPathFileAccess) << c.what;
        EXPECT_EQ(contentOf(file), kOld) << c.what;
        EXPECT_EQ(permissionsOf(file), c.mode) << c.what;
        EXPECT_EQ(entriesIn(dir.path()), 1U) << c.what;
    }

    // A disk that fills up while the new record is written.
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    files.writeText("glacius.hgh", kOld);
    Outcome full;
    {
        const testing::FileSizeLimit limit(4);
        full = outcomeOf([&] { files.writeText("glacius.hgh", kNew); });
    }
    EXPECT_EQ(full.number, errors::kPathFileAccess);
    EXPECT_NE(full.message.find("glacius.hgh"), std::string::npos) << full.message;
    EXPECT_EQ(files.readText("glacius.hgh"), kOld);
    EXPECT_EQ(entriesIn(dir.path()), 1U);  // the temporary file is gone
}

TEST(Files, AReplacedFileKeepsItsPermissions) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read}) {
        testing::TemporaryDirectory dir;
        DirectoryFiles files(dir.path());
        files.writeText("glacius.hgh", kOld);
        fs::permissions(dir.path() / "glacius.hgh", mode);
        files.writeText("glacius.hgh", kNew);
        EXPECT_EQ(files.readText("glacius.hgh"), kNew);
        EXPECT_EQ(permissionsOf(dir.path() / "glacius.hgh"), mode);
    }
}

// A process of the test's that holds what a live writer holds: `file` open
// and locked, until it goes. `file` is made first when `make`; with
// `asAWriter`, it is instead an AsideFile of `file` that the process holds,
// half-written, until it is killed (SIGKILL) when `killed` is asked for.
class Holder {
public:
    explicit Holder(const fs::path& file, bool asAWriter = false) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (asAWriter) {
                AsideFile aside(file);
                const std::uint8_t half[] = {'1', '2'};
                aside.write(half);
                ::write(ready[1], "x", 1);
                for (;;) ::pause();
            }
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            ::write(ready[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool up = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!up) throw std::runtime_error("the holder did not start");
    }
    ~Holder() { killed(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    void killed() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Whatever lies at the names of the temporary files (what a save that was
// killed left, or a link planted there) is neither followed nor in the way.
TEST(Files, TheTemporaryFileIsAlwaysANewOne) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    const fs::path file = dir.path() / "glacius.hgh";
    files.writeText("glacius.hgh", kOld);
    { std::ofstream(dir.path() / "victim", std::ios::binary) << "keep"; }
    fs::create_symlink("victim", DirectoryFiles::temporaryName(file, 0));
    // Taken by another writer, alive: its lock keeps it.
    { std::ofstream(DirectoryFiles::temporaryName(file, 1), std::ios::binary) << "left by a killed save"; }
    const Holder holder(DirectoryFiles::temporaryName(file, 1));
    fs::create_symlink("nowhere", DirectoryFiles::temporaryName(file, 2));

    files.writeText("glacius.hgh", kNew);
    EXPECT_EQ(files.readText("glacius.hgh"), kNew);
    EXPECT_EQ(contentOf(dir.path() / "victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(DirectoryFiles::temporaryName(file, 0)));
    EXPECT_EQ(contentOf(DirectoryFiles::temporaryName(file, 1)), "left by a killed save");
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    EXPECT_EQ(entriesIn(dir.path()), 5U);
}

// A save killed half-way leaves its temporary file; the next save of the
// same file removes it, and every other temporary file of the pattern that
// no live writer holds: whatever its PID says (a PID of another PID
// namespace means nothing here), only the writer's lock keeps a file.
TEST(Files, ASaveRemovesTheTemporaryFilesThatNoWriterHolds) {
    testing::TemporaryDirectory dir;
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string parent = std::to_string(::getppid());
    enum class Kind { Left, Held };
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {"glacius.hgh." + dead + "-0.new", Kind::Left, true},
        {"glacius.hgh." + dead + "-17.new", Kind::Left, true},
        // Alive here, but no writer holds them: left in another namespace.
        {"glacius.hgh.1-0.new", Kind::Left, true},
        {"glacius.hgh." + parent + "-0.new", Kind::Left, true},
        // A live writer whose PID, from another namespace, is gone here.
        {"glacius.hgh." + dead + "-3.new", Kind::Held, false},
        {"glacius.hgh." + dead + "-x.new", Kind::Left, false},  // not a name of the pattern
        {"glacius.hgh." + dead + "-0.new.bak", Kind::Left, false},
        {"other.hgh." + dead + "-0.new", Kind::Left, false},  // another file's
        {"glacius.hgh", Kind::Left, false},
    };
    // A save of the best score that a SIGKILL cut short.
    Holder killed(dir.path() / "glacius.hgh", true);
    killed.killed();
    std::vector<std::unique_ptr<Holder>> holders;
    for (const auto& c : cases) {
        std::ofstream(dir.path() / c.name, std::ios::binary) << kOld;
        if (c.kind == Kind::Held) holders.push_back(std::make_unique<Holder>(dir.path() / c.name));
    }
    ASSERT_EQ(entriesIn(dir.path()), std::size(cases) + 1);

    DirectoryFiles(dir.path()).writeText("glacius.hgh", kNew);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removed) << c.name;
    EXPECT_EQ(entriesIn(dir.path()), 5U) << "the killed save's temporary file is left";
    EXPECT_EQ(contentOf(dir.path() / "glacius.hgh"), kNew);
    // Once its writer is gone, a held file goes too.
    holders.clear();
    DirectoryFiles(dir.path()).writeText("glacius.hgh", kOld);
    EXPECT_EQ(entriesIn(dir.path()), 4U);
}

// The system's calls, each noted (with the name of the file it was made on)
// before it is made; a sync may be made to fail.
class WatchedDisk final : public DiskCalls {
public:
    explicit WatchedDisk(const fs::path& folder) : folder_(fs::canonical(folder)) {}

    std::ptrdiff_t write(int fd, std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> offset) override {
        calls.push_back("write " + nameOf(fd) + (offset ? " at " + std::to_string(*offset) : ""));
        return DiskCalls::write(fd, bytes, offset);
    }
    int sync(int fd) override {
        calls.push_back("sync " + nameOf(fd));
        if (failSyncs || (failFolderSync && nameOf(fd) == "the folder")) {
            errno = EIO;
            return -1;
        }
        return DiskCalls::sync(fd);
    }
    int rename(const fs::path& from, const fs::path& to) override {
        calls.push_back("rename " + from.filename().string() + " " + to.filename().string());
        return DiskCalls::rename(from, to);
    }

    std::vector<std::string> calls;
    bool failSyncs = false;
    bool failFolderSync = false;

private:
    std::string nameOf(int fd) const {
        const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        return path == folder_ ? "the folder" : path.filename().string();
    }

    fs::path folder_;
};

// A save lasts through a power cut: the new content is on the disk before
// it takes the file's name, and the new name once the folder is synced after
// the rename. Until the commit nothing is synced, so a long capture is not
// slowed by it.
TEST(Files, ASaveSyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    testing::TemporaryDirectory dir;
    const fs::path file = dir.path() / "glacius.hgh";
    const std::string temporary = DirectoryFiles::temporaryName(file, 0).filename().string();
    const std::vector<std::string> committed = {"sync " + temporary, "rename " + temporary + " glacius.hgh",
                                                "sync the folder"};
    const auto then = [&committed](std::vector<std::string> calls) {
        calls.insert(calls.end(), committed.begin(), committed.end());
        return calls;
    };
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        if (existed) {
            std::ofstream(file, std::ios::binary) << kOld;
        }
        WatchedDisk disk(dir.path());
        DirectoryFiles(dir.path(), disk).writeText("glacius.hgh", kNew);
        EXPECT_EQ(disk.calls, then({"write " + temporary}));
        EXPECT_EQ(contentOf(file), kNew);
    }

    // Written as a WAV capture is: streamed, its header filled in at the end.
    WatchedDisk disk(dir.path());
    AsideFile aside(file, disk);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    aside.write(bytes);
    aside.write(bytes);
    aside.writeAt(4, std::span(bytes, 2));
    EXPECT_EQ(disk.calls,
              (std::vector<std::string>{"write " + temporary, "write " + temporary, "write " + temporary + " at 4"}));
    EXPECT_EQ(aside.commit(), std::nullopt);
    EXPECT_EQ(disk.calls, then({"write " + temporary, "write " + temporary, "write " + temporary + " at 4"}));
    EXPECT_EQ(fs::file_size(file), 16U);
    EXPECT_EQ(entriesIn(dir.path()), 1U);
}

// A file whose content the disk cannot confirm never replaces the old one.
TEST(Files, ASaveWhoseSyncFailsLeavesTheOldFile) {
    testing::TemporaryDirectory dir;
    WatchedDisk disk(dir.path());
    DirectoryFiles files(dir.path(), disk);
    files.writeText("glacius.hgh", kOld);
    disk.failSyncs = true;
    const Outcome outcome = outcomeOf([&] { files.writeText("glacius.hgh", kNew); });
    EXPECT_EQ(outcome.number, errors::kPathFileAccess);
    EXPECT_NE(outcome.message.find("glacius.hgh"), std::string::npos) << outcome.message;
    EXPECT_EQ(contentOf(dir.path() / "glacius.hgh"), kOld);
    EXPECT_EQ(entriesIn(dir.path()), 1U);
}

// The folder that cannot be synced after the rename: the new content is in
// place, so the save took place (no failure, nothing to undo), and what is
// said is what is true: saved, but not yet sure to be safe on disk.
TEST(Files, ASaveWhoseFolderCannotBeSyncedIsSavedAndSaysSo) {
    testing::TemporaryDirectory dir;
    WatchedDisk disk(dir.path());
    disk.failFolderSync = true;
    std::vector<std::string> notices;
    DirectoryFiles files(dir.path(), disk, [&notices](const std::string& notice) { notices.push_back(notice); });
    files.writeText("glacius.hgh", kOld);
    const Outcome outcome = outcomeOf([&] { files.writeText("glacius.hgh", kNew); });
    EXPECT_EQ(outcome.number, 0) << outcome.message;
    EXPECT_EQ(contentOf(dir.path() / "glacius.hgh"), kNew);
    EXPECT_EQ(entriesIn(dir.path()), 1U);
    const std::string said = "saved \"" + (dir.path() / "glacius.hgh").string() +
                             "\", but it may not be safe on disk yet: " + std::strerror(EIO);
    EXPECT_EQ(notices, (std::vector<std::string>{said, said}));

    // A streamed file (a WAV capture, a recording) says it to its writer.
    AsideFile aside(dir.path() / "a.wav", disk);
    const std::uint8_t bytes[] = {1, 2, 3};
    aside.write(bytes);
    const std::optional<std::string> notice = aside.commit();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find("a.wav\", but it may not be safe on disk yet"), std::string::npos) << *notice;
    EXPECT_EQ(fs::file_size(dir.path() / "a.wav"), 3U);
}

TEST(Files, ALinkedFileStaysALinkAndItsTargetGetsTheRecord) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    fs::create_directory(dir.path() / "saves");
    const fs::path link = dir.path() / "glacius.hgh";
    const std::pair<const char*, bool> cases[] = {{"an existing target", true}, {"a target not made yet", false}};
    for (const auto& [what, exists] : cases) {
        fs::remove(link);
        fs::remove(dir.path() / "saves" / "best.hgh");
        if (exists) {
            std::ofstream(dir.path() / "saves" / "best.hgh", std::ios::binary) << kOld;
        }
        fs::create_symlink("saves/best.hgh", link);  // relative to the link's folder
        files.writeText("glacius.hgh", kNew);
        EXPECT_TRUE(fs::is_symlink(link)) << what;
        EXPECT_EQ(fs::read_symlink(link), "saves/best.hgh") << what;
        EXPECT_EQ(contentOf(dir.path() / "saves" / "best.hgh"), kNew) << what;
        EXPECT_EQ(entriesIn(dir.path() / "saves"), 1U) << what;
    }
}

}  // namespace
}  // namespace glacius::platform
