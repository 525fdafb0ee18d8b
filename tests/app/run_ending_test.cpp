// However a run of the real binary ends, it ends one way: with the status
// that tells how, the recording written, the WAV capture complete and valid,
// and no temporary file or folder left behind. Each signal is sent while the
// run is surely under way: once its first screenshot exists, long before its
// --until.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "binary_run.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::namesIn;
using testing::runGlacius;
using testing::writeFile;

// A recording of a run that went on for an hour, with no keys: its replay
// lasts as long as the signal lets it.
constexpr const char* kHourLongRecording =
    "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 3600 stopped\n";

TEST(RunEnding, EverySignalEndsTheRunOneWay) {
    struct Case {
        const char* what;
        int signal;
        bool replay;                // a replay (its folder in the temporary directory), else a recorded run
        bool record = true;         // with --record (a run that is not a replay)
        bool closedStdout = false;  // the signal is the pipe's: nothing is sent
    };
    const Case cases[] = {
        {"Ctrl+C", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"the terminal hung up", SIGHUP, false},
        {"SIGQUIT", SIGQUIT, false},
        {"Ctrl+C with only --audio-out", SIGINT, false, false},
        {"SIGTERM with only --audio-out", SIGTERM, false, false},
        {"SIGTERM to a replay", SIGTERM, true},
        {"SIGHUP to a replay", SIGHUP, true},
        {"a replay into a pipe nobody reads", SIGPIPE, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::TemporaryDirectory temporary;  // the run's TMPDIR
        testing::copyPictures(directory.path());
        const std::set<std::string> before = namesIn(directory.path());
        std::vector<std::string> arguments;
        std::set<std::string> made = {"a.wav"};
        if (c.replay) {
            writeFile(directory.path() / "hour.rec", kHourLongRecording);
            arguments = {"--replay", "hour.rec"};
            made.insert("hour.rec");
        } else {
            arguments = {"--headless", "--clock", "10:20:30", "--until", "3600"};
            if (c.record) arguments.insert(arguments.end(), {"--record", "game.rec"});
            if (c.record) made.insert("game.rec");
        }
        arguments.insert(arguments.end(), {"--audio-out", "a.wav"});
        std::vector<testing::TimedSignal> signals;
        if (c.closedStdout) {
            // The replay's one line goes to the closed pipe when it ends; a
            // short replay gets there soon.
            writeFile(directory.path() / "hour.rec",
                      "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 20 stopped\n");
        } else {
            arguments.insert(arguments.end(), {"--screenshot", "1:first.png"});
            made.insert("first.png");
            signals.push_back({std::chrono::milliseconds(0), c.signal, "first.png"});
        }
        const testing::BinaryRun run =
            runGlacius(directory.path(), arguments, {{"TMPDIR", temporary.path().string()}}, signals, c.closedStdout);
        EXPECT_EQ(run.status, 128 + c.signal) << run.err;
        EXPECT_TRUE(testing::isCompleteWav(directory.path() / "a.wav"));
        // An hour of sound is 345 MB: the run ended at the signal, not at --until.
        if (!c.closedStdout) {
            EXPECT_LT(fs::file_size(directory.path() / "a.wav"), 100'000'000U);
        }
        if (c.record && !c.replay) {
            const std::string recording = fileText(directory.path() / "game.rec");
            EXPECT_NE(recording.find(" stopped\n"), std::string::npos) << recording;
        }
        std::set<std::string> expected = before;
        expected.insert(made.begin(), made.end());
        std::set<std::string> left = namesIn(directory.path());
        left.erase("glacius.hgh");  // made by the game when its first run gets there
        EXPECT_EQ(left, expected) << "a temporary file was left behind";
        EXPECT_TRUE(namesIn(temporary.path()).empty()) << "the replay's folder was left behind";
    }
}

// A replay killed with SIGKILL cannot remove its folder; the next run does,
// and leaves alone the folder of a replay that is still going on (which
// holds it), whatever the numbers of their processes.
TEST(RunEnding, AReplayKilledOutrightLeavesAFolderTheNextRunRemoves) {
    testing::TemporaryDirectory directory;
    testing::TemporaryDirectory temporary;  // the runs' TMPDIR
    testing::copyPictures(directory.path());
    // Played at the headless host's pace, it lasts for minutes still.
    writeFile(directory.path() / "long.rec",
              "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 360000 stopped\n");
    writeFile(directory.path() / "short.rec",
              "recording 1\nprogram glacius test\nclock 12:00:00\nhighscore none\nend 2 stopped\n");
    const std::vector<std::pair<std::string, std::string>> environment = {{"TMPDIR", temporary.path().string()}};

    // Two long replays, under way: each with its folder.
    const auto start = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(directory.path().c_str()) != 0) ::_exit(126);
            ::setenv("TMPDIR", temporary.path().c_str(), 1);
            ::setenv("XDG_DATA_HOME", (directory.path() / ".data").c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(GLACIUS_BINARY, GLACIUS_BINARY, "--replay", "long.rec", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    const auto folders = [&] { return namesIn(temporary.path()); };
    const auto waitForFolders = [&](std::size_t count) {
        for (int i = 0; i < 2000 && folders().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return folders();
    };
    const pid_t killed = start();
    ASSERT_GT(killed, 0);
    const std::set<std::string> first = waitForFolders(1);
    ASSERT_EQ(first.size(), 1U);
    const pid_t alive = start();
    ASSERT_GT(alive, 0);
    const std::set<std::string> both = waitForFolders(2);
    ASSERT_EQ(both.size(), 2U);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    EXPECT_EQ(folders(), both) << "a killed replay removed its folder";

    // The next run, a replay of its own: only the live replay's folder is left.
    const testing::BinaryRun next = runGlacius(directory.path(), {"--replay", "short.rec"}, environment);
    EXPECT_EQ(next.status, 0) << next.err;
    std::set<std::string> left = both;
    left.erase(*first.begin());
    EXPECT_EQ(folders(), left);

    // Gone, the other replay removes its own.
    ::kill(alive, SIGTERM);
    int status = 0;
    ::waitpid(alive, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_TRUE(folders().empty());
}

}  // namespace
}  // namespace glacius
