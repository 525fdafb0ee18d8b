// What the real binary does with the names it is given to write: a name
// that is no regular file (a folder, a FIFO, a device) is refused before the
// run starts and left as it was; a symbolic link stays a link and the file
// it leads to is written; a replay writes only files it made itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::runGlacius;
using testing::writeFile;

enum class Target { Fifo, Folder, Device, Link, DanglingLink, MissingFolder };

const char* nameOf(Target t) {
    switch (t) {
        case Target::Fifo: return "a FIFO";
        case Target::Folder: return "a folder";
        case Target::Device: return "a device node";
        case Target::Link: return "a link to a file";
        case Target::DanglingLink: return "a link to a file not there yet";
        case Target::MissingFolder: return "a folder that is not there";
    }
    return "";
}

// Makes `target` at out.x in `dir`; false when the system does not let us.
bool make(Target target, const fs::path& dir) {
    const fs::path at = dir / "out.x";
    switch (target) {
        case Target::Fifo: return ::mkfifo(at.c_str(), 0644) == 0;
        // Our own node of the null device, in the test's folder: never the
        // system's /dev/null.
        case Target::Device: return ::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
        case Target::Folder: return fs::create_directory(at);
        case Target::Link: writeFile(dir / "real.x", "old"); [[fallthrough]];
        case Target::DanglingLink: fs::create_symlink("real.x", at); return true;
        case Target::MissingFolder: return true;
    }
    return false;
}

TEST(WrittenFiles, ANameThatIsNoRegularFileIsRefusedBeforeTheRunAndALinkIsKept) {
    struct Option {
        const char* what;
        std::vector<std::string> arguments;  // "out.x" stands for the name
    };
    const Option options[] = {
        {"--record", {"--record", "out.x"}},
        {"--screenshot", {"--screenshot", "1:out.x"}},
        {"--audio-out", {"--audio-out", "out.x"}},
    };
    const Target targets[] = {Target::Fifo, Target::Folder,       Target::Device,
                              Target::Link, Target::DanglingLink, Target::MissingFolder};
    for (const Option& option : options) {
        for (const Target target : targets) {
            SCOPED_TRACE(std::string(option.what) + " to " + nameOf(target));
            testing::TemporaryDirectory directory;
            testing::copyPictures(directory.path());
            if (!make(target, directory.path())) {
                ASSERT_EQ(target, Target::Device) << "cannot make the target";
                continue;  // only root may make a device node
            }
            std::vector<std::string> arguments = {"--headless", "--until", "3"};
            for (const std::string& a : option.arguments) {
                const std::size_t at = a.find("out.x");
                const std::string name = target == Target::MissingFolder ? "no/such/folder/out.x" : "out.x";
                arguments.push_back(at == std::string::npos ? a : a.substr(0, at) + name);
            }
            const testing::BinaryRun run = runGlacius(directory.path(), arguments);
            const fs::path out = directory.path() / "out.x";
            if (target == Target::Link || target == Target::DanglingLink) {
                EXPECT_EQ(run.status, 0) << run.err;
                std::error_code error;
                EXPECT_EQ(fs::read_symlink(out, error), "real.x") << "the link was replaced";
                EXPECT_GT(fs::file_size(directory.path() / "real.x", error), 3U) << "the link's file was not written";
            } else {
                EXPECT_EQ(run.status, 2) << run.err;
                EXPECT_NE(
                    run.err.find(target == Target::MissingFolder ? "No such file or directory" : "not a regular file"),
                    std::string::npos)
                    << run.err;
                EXPECT_FALSE(fs::exists(directory.path() / "glacius.hgh")) << "the run should not have started";
                const fs::file_status status = fs::symlink_status(out);
                switch (target) {
                    case Target::Fifo: EXPECT_EQ(status.type(), fs::file_type::fifo); break;
                    case Target::Folder: EXPECT_EQ(status.type(), fs::file_type::directory); break;
                    case Target::Device: EXPECT_EQ(status.type(), fs::file_type::character); break;
                    default: EXPECT_EQ(status.type(), fs::file_type::not_found); break;
                }
            }
            // Nothing but the target and what the run makes itself.
            for (const auto& entry : fs::directory_iterator(directory.path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name.ends_with(".pix") || name == "glacius.hgh" || name == "out.x" || name == "real.x")
                    << name;
            }
        }
    }
}

// A disk that fills up while a screenshot is written: the system's own
// reason, and nothing left behind.
TEST(WrittenFiles, AScreenshotThatCannotBeWrittenSaysWhy) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    testing::BinaryRun run;
    {
        const testing::FileSizeLimit full(1024);  // the title's picture takes some 7 KB
        run = runGlacius(directory.path(), {"--headless", "--until", "31", "--screenshot", "30:title.png"});
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write \"title.png\": File too large"), std::string::npos) << run.err;
    for (const auto& entry : fs::directory_iterator(directory.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.ends_with(".pix") || name == "glacius.hgh") << name;
    }
}

TEST(WrittenFiles, AReplayWritesOnlyFilesItMadeItself) {
    const std::string recording =
        "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore 13\nhighscore-data 313531390d0a2241"
        "4243220d0a\nend 5 stopped\n";
    struct Case {
        const char* what;
        bool link;  // the folder holds a link named glacius.hgh, else a file
    };
    const Case cases[] = {{"a link where the replay writes", true}, {"a file where the replay writes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        writeFile(directory.path() / "game.rec", recording);
        writeFile(directory.path() / "victim", "mine\n");
        fs::create_directory(directory.path() / "kept");
        if (c.link)
            fs::create_symlink("../victim", directory.path() / "kept" / "glacius.hgh");
        else
            writeFile(directory.path() / "kept" / "glacius.hgh", "mine\n");
        const testing::BinaryRun run = runGlacius(directory.path(), {"--replay", "game.rec", "--keep-files", "kept"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--keep-files"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << "the replay should not have started: " << run.out;
        EXPECT_EQ(fileText(directory.path() / "victim"), "mine\n");
        EXPECT_EQ(fileText(directory.path() / "kept" / "glacius.hgh"), "mine\n");
        EXPECT_EQ(fs::is_symlink(directory.path() / "kept" / "glacius.hgh"), c.link);
    }
    // A folder it makes is its own.
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "game.rec", recording);
    EXPECT_EQ(runGlacius(directory.path(), {"--replay", "game.rec", "--keep-files", "kept"}).status, 0);
    EXPECT_EQ(fileText(directory.path() / "kept" / "glacius.hgh").substr(0, 4), "1519");
}

// Every name in a folder, with what it holds (a link as its target).
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (name == ".stdout" || name == ".stderr") continue;
        if (entry.is_symlink())
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            contents[name] = fileText(entry.path());
        else
            contents[name] = "(folder)";
    }
    return contents;
}

// No file a run writes may be a file it reads (the pictures, the best
// score, the window's settings, its key script or recording) nor one that
// another of its outputs writes, whatever name leads there: a symbolic
// link, a hard link, a name with "..", a link to a file not there yet. Such
// a run is refused with status 2 before it makes anything.
TEST(WrittenFiles, AnOutputOntoAFileTheRunReadsOrOntoAnotherOutputIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* says;  // what the message names; "" for a run that goes ahead
    };
    const Case cases[] = {
        {"--record onto the best score", {"--record", "glacius.hgh"}, "the file of the best score"},
        {"--record through a link to it", {"--record", "best.link"}, "the file of the best score"},
        {"--record onto a hard link of it", {"--record", "best.hard"}, "the file of the best score"},
        {"--record onto it by a name with ..", {"--record", "sub/../glacius.hgh"}, "the file of the best score"},
        {"--audio-out onto a picture", {"--audio-out", "pingtitl.pix"}, "one of the game's pictures"},
        {"--screenshot onto the settings",
         {"--screenshot", "1:.config/glacius/glacius.conf"},
         "the window's settings file"},
        {"--record onto the key script", {"--keys", "k.keys", "--record", "k.keys"}, "the key script"},
        {"--screenshot onto the replayed recording",
         {"--replay", "r.rec", "--screenshot", "1:r.rec"},
         "the recording it replays"},
        {"--audio-out onto the replayed recording's hard link",
         {"--replay", "r.rec", "--audio-out", "r.hard"},
         "the recording it replays"},
        {"--record and --audio-out one file", {"--record", "x.out", "--audio-out", "./x.out"}, "--record \"x.out\""},
        {"--audio-out through a link to where --record writes, not there yet",
         {"--record", "x.out", "--audio-out", "later.link"},
         "--record \"x.out\""},
        {"two screenshots at one file",
         {"--screenshot", "1:a.png", "--screenshot", "2:a.png"},
         "--screenshot \"a.png\""},
        {"every output a file of its own",
         {"--record", "game.rec", "--audio-out", "game.wav", "--screenshot", "1:a.png", "--screenshot", "2:b.png"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        const fs::path& dir = directory.path();
        testing::copyPictures(dir);
        writeFile(dir / "glacius.hgh", "1519\r\n\"ABC\"\r\n");
        fs::create_symlink("glacius.hgh", dir / "best.link");
        fs::create_hard_link(dir / "glacius.hgh", dir / "best.hard");
        fs::create_directory(dir / "sub");
        fs::create_directories(dir / ".config" / "glacius");
        writeFile(dir / ".config" / "glacius" / "glacius.conf", "volume = 50\n");
        writeFile(dir / "k.keys", "1 Space\n");
        writeFile(dir / "r.rec", "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 2 stopped\n");
        fs::create_hard_link(dir / "r.rec", dir / "r.hard");
        fs::create_symlink("x.out", dir / "later.link");
        const auto before = contentsOf(dir);

        std::vector<std::string> arguments = c.arguments;
        if (std::find(arguments.begin(), arguments.end(), "--replay") == arguments.end())
            arguments.insert(arguments.end(), {"--headless", "--until", "3"});
        const testing::BinaryRun run = runGlacius(dir, arguments);
        if (*c.says == '\0') {
            EXPECT_EQ(run.status, 0) << run.err;
            for (const char* made : {"game.rec", "game.wav", "a.png", "b.png"})
                EXPECT_TRUE(fs::is_regular_file(dir / made)) << made;
            continue;
        }
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("would write over ") + (c.says[0] == '-' ? "the file that " : "") + c.says),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(contentsOf(dir), before) << "the run made or changed a file";
    }
}

// A name that would turn the terminal red, break the line and is no UTF-8
// reaches stderr quoted and escaped, in every message that names a file.
TEST(WrittenFiles, AMessageNamesAFileQuotedAndEscaped) {
    const std::string hostile = "red\x1b[31m\nname\xff";
    const std::string escaped = "red\\x1b[31m\\x0aname\\xff";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;  // "@" stands for the hostile name
        bool inPictures = true;              // run in a folder that holds the pictures
    };
    const Case cases[] = {
        {"a key script not there", {"--headless", "--keys", "@/gone.keys"}},
        {"a bad line of a key script", {"--headless", "--keys", "@/bad.keys"}},
        {"a recording that is a key script", {"--replay", "@/good.keys"}},
        {"a key script that is a recording", {"--headless", "--keys", "@/r.rec"}},
        {"a recording not there", {"--replay", "@/gone.rec"}},
        {"a recording that cannot be written", {"--headless", "--until", "1", "--record", "@/gone/x.rec"}},
        {"a WAV file that cannot be written", {"--headless", "--until", "1", "--audio-out", "@/gone/x.wav"}},
        {"a screenshot that cannot be written", {"--headless", "--until", "1", "--screenshot", "1:@/gone/x.png"}},
        {"a folder for --keep-files that cannot be made", {"--replay", "@/r.rec", "--keep-files", "@/bad.keys/k"}},
        {"a game folder that cannot be made", {"--headless", "--until", "1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        const fs::path& dir = directory.path();
        if (c.inPictures) testing::copyPictures(dir);
        fs::create_directory(dir / hostile);
        writeFile(dir / hostile / "bad.keys", "1 Nokey\n");
        writeFile(dir / hostile / "good.keys", "1 Space\n");
        writeFile(dir / hostile / "r.rec",
                  "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 2 stopped\n");
        std::vector<std::string> arguments;
        for (const std::string& a : c.arguments) {
            const std::size_t at = a.find('@');
            arguments.push_back(at == std::string::npos ? a : a.substr(0, at) + hostile + a.substr(at + 1));
        }
        // A game folder below a file: it cannot be made.
        const testing::BinaryRun run =
            runGlacius(dir, arguments, {{"XDG_DATA_HOME", (dir / hostile / "bad.keys").string()}});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(escaped), std::string::npos) << run.err;
        // Lines of plain text, each a message of its own.
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("glacius: ", 0), 0U) << line;
        EXPECT_TRUE(std::all_of(run.err.begin(), run.err.end(), [](char ch) {
            return ch == '\n' || (ch >= 32 && ch < 127);
        })) << run.err;
    }
}

// Started with its standard output or error closed (as a desktop launcher or
// a daemon may start it), the program's own messages never land inside the
// files it writes: no file of the run takes the descriptor's number.
TEST(WrittenFiles, ClosedStandardDescriptorsNeverBecomeTheRunsFiles) {
    struct Case {
        const char* what;
        const char* closes;  // the shell's redirections
        std::vector<std::string> arguments;
        const char* file;        // what the run writes
        const char* startsWith;  // how that file begins
        const char* neverHolds;  // a message that must not be inside it
    };
    const Case cases[] = {
        {"stdout closed: the replay's summary line",
         ">&- 2>/dev/null",
         {"--replay", "r.rec", "--audio-out", "a.wav"},
         "a.wav",
         "RIFF",
         "score "},
        {"stderr closed: the damaged record's message",
         "2>&-",
         {"--headless", "--record", "o.rec", "--until", "20"},
         "o.rec",
         "# A glacius recording",
         "glacius:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        // A score too large: the game says so on stderr when it reads the record.
        writeFile(directory.path() / "glacius.hgh", "1e999,\"A\"\r\n");
        writeFile(directory.path() / "r.rec",
                  "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 2 stopped\n");
        std::string command =
            "cd '" + directory.path().string() + "' && XDG_DATA_HOME=.data XDG_CONFIG_HOME=.config " + GLACIUS_BINARY;
        for (const std::string& a : c.arguments) command += " " + a;
        command += std::string(" ") + c.closes;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        const std::string written = fileText(directory.path() / c.file);
        EXPECT_EQ(written.rfind(c.startsWith, 0), 0U) << written.substr(0, 80);
        EXPECT_EQ(written.find(c.neverHolds), std::string::npos) << written.substr(0, 200);
        if (std::string(c.file) == "a.wav") {
            EXPECT_TRUE(testing::isCompleteWav(directory.path() / c.file));
        }
    }
}

// What the program writes on stdout reaches it or the program says it did
// not: the help, the version, the folders and a replay's last line, sent to
// a full device, end with a message and status 2, as the standard tools do.
TEST(WrittenFiles, AnOutputThatCannotBeWrittenIsAnError) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "r.rec",
              "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 2 stopped\n");
    for (const char* arguments : {"--help", "--version", "--where", "--replay r.rec"}) {
        SCOPED_TRACE(arguments);
        const std::string command = "cd '" + directory.path().string() +
                                    "' && XDG_DATA_HOME=.data XDG_CONFIG_HOME=.config " + GLACIUS_BINARY + " " +
                                    arguments + " >/dev/full 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(fileText(directory.path() / "err.txt").find("glacius: cannot write to standard output"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace glacius
