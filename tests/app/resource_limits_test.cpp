// The real binary under the limits a shell sets: a file-size limit
// (`ulimit -f`) fails a write as a full disk does, and memory that runs out
// (`ulimit -v`) ends the run with status 4. Either way the run ends one way:
// what could be written is written, the old files stay where a new one could
// not be, and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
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

// A first run to a new best score for "XXX" (the name is typed again and
// again, so that it lands whenever the entry starts), then `extra` keys the
// game ignores, which make the recording as long as wanted.
std::string newBestScript(int extra) {
    std::ostringstream script;
    script << "1.5 Space\n4 Enter\n6 Space\n7 Up\n8 Space\n11 Esc\n";
    for (int i = 0; i < 8; ++i) script << 14.0 + i * 0.25 << " Space\n";
    for (int at = 18; at < 40; ++at) script << at << (at % 2 == 0 ? " x\n" : " Shift+x\n");
    for (int i = 0; i < extra; ++i) script << 40 + i / 100 << "." << (i % 100 < 10 ? "0" : "") << i % 100 << " x\n";
    return script.str();
}

constexpr const char* kOldRecording = "the old recording\n";

TEST(ResourceLimits, AWriteOverTheFileSizeLimitFailsAndTheRunGoesOn) {
    const struct {
        const char* what;
        std::uint64_t limit;
        int extraKeys;
        std::vector<std::string> failing;  // the files that cannot be written
    } cases[] = {
        // A second of sound is 96 KB; the recording, the screenshot (some
        // 7 KB) and the best score are smaller.
        {"the WAV file outgrows the limit", 64 << 10, 0, {"a.wav"}},
        {"everything but the best score outgrows it", 1 << 10, 300, {"a.wav", "game.rec", "shot.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        writeFile(directory.path() / "best.keys", newBestScript(c.extraKeys));
        writeFile(directory.path() / "game.rec", kOldRecording);
        const std::set<std::string> before = namesIn(directory.path());
        const testing::BinaryRun run =
            runGlacius(directory.path(),
                       {"--headless", "--clock", "01:02:03", "--keys", "best.keys", "--until", "45", "--record",
                        "game.rec", "--audio-out", "a.wav", "--screenshot", "30:shot.png"},
                       {}, {}, false, {{RLIMIT_FSIZE, c.limit}});
        EXPECT_EQ(run.status, 2) << run.err;
        std::set<std::string> expected = before;
        expected.insert("glacius.hgh");
        for (const char* made : {"a.wav", "shot.png"}) expected.insert(made);
        bool recordingFailed = false;
        for (const std::string& failing : c.failing) {
            EXPECT_NE(run.err.find("\"" + failing + "\": File too large"), std::string::npos)
                << failing << ": " << run.err;
            expected.erase(failing);
            recordingFailed = recordingFailed || failing == "game.rec";
        }
        expected.insert("game.rec");  // the old one, where the new one failed
        EXPECT_EQ(namesIn(directory.path()), expected) << "a file too many or too few (a temporary file?)";
        // The game went on to its end: the run's best score is kept.
        const std::string best = fileText(directory.path() / "glacius.hgh");
        EXPECT_TRUE(best.ends_with("\r\n\"XXX\"\r\n") && !best.starts_with("0")) << best;
        const std::string recording = fileText(directory.path() / "game.rec");
        if (recordingFailed) {
            EXPECT_EQ(recording, kOldRecording);
        } else {
            EXPECT_EQ(testing::recordedEnd(recording), "45.000000000") << recording;
        }
        if (fs::exists(directory.path() / "a.wav")) {
            EXPECT_TRUE(testing::isCompleteWav(directory.path() / "a.wav"));
        }
    }
}

// The program's own reserve of address space (as AddressSanitizer's) leaves
// no room for a limit of it.
#if defined(__SANITIZE_ADDRESS__)
#define GLACIUS_ADDRESS_LIMITS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLACIUS_ADDRESS_LIMITS 0
#endif
#endif
#ifndef GLACIUS_ADDRESS_LIMITS
#define GLACIUS_ADDRESS_LIMITS 1
#endif

#if GLACIUS_ADDRESS_LIMITS
// A script of a million keys (the most a script holds) under ever less
// memory: whether the memory runs out reading it, during the run or while
// the recording is written, the run ends with status 4 and a message, the
// recording holds the run up to where the memory ran out, the WAV file is
// complete, the best score stays and no temporary file is left.
TEST(ResourceLimits, MemoryThatRunsOutEndsTheRunOneWay) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    {
        std::ostringstream script;
        for (int i = 0; i < 1'000'000; ++i) script << 2 + i / 100'000 << "." << 100'000 + i % 100'000 << " x\n";
        writeFile(directory.path() / "million.keys", script.str());
    }
    constexpr const char* kBest = "12345\r\n\"OWN\"\r\n";
    writeFile(directory.path() / "glacius.hgh", kBest);
    writeFile(directory.path() / "game.rec", kOldRecording);
    const std::set<std::string> before = namesIn(directory.path());
    int outOfMemory = 0;
    int recordedUpToThere = 0;
    int fitted = 0;
    for (std::uint64_t megabytes = 128; megabytes >= 24; megabytes -= 8) {
        SCOPED_TRACE(std::to_string(megabytes) + " MiB");
        writeFile(directory.path() / "game.rec", kOldRecording);
        fs::remove(directory.path() / "a.wav");
        const testing::BinaryRun run = runGlacius(
            directory.path(),
            {"--headless", "--keys", "million.keys", "--until", "20", "--record", "game.rec", "--audio-out", "a.wav"},
            {}, {}, false, {{RLIMIT_AS, megabytes << 20}});
        // Too little for the program to be loaded at all.
        if (run.status == 127 && run.err.find("error while loading shared libraries") != std::string::npos) break;
        std::set<std::string> left = namesIn(directory.path());
        left.erase("a.wav");
        EXPECT_EQ(left, before) << "a temporary file was left";
        EXPECT_EQ(fileText(directory.path() / "glacius.hgh"), kBest);
        if (fs::exists(directory.path() / "a.wav")) {
            EXPECT_TRUE(testing::isCompleteWav(directory.path() / "a.wav"));
        }
        const std::string recording = fileText(directory.path() / "game.rec");
        if (run.status == 0) {
            ++fitted;
            EXPECT_EQ(testing::recordedEnd(recording), "20.000000000");
            continue;
        }
        ASSERT_EQ(run.status, 4) << run.err;
        ++outOfMemory;
        EXPECT_NE(run.err.find("glacius: out of memory"), std::string::npos) << run.err;
        if (recording != kOldRecording) {
            // Stopped where the memory ran out, and complete to there.
            EXPECT_TRUE(recording.ends_with(" stopped\n")) << recording.substr(recording.size() - 100);
            EXPECT_TRUE(fs::exists(directory.path() / "a.wav"));
            ++recordedUpToThere;
        }
    }
    EXPECT_GT(fitted, 0) << "not one run had room enough";
    EXPECT_GT(outOfMemory, 0) << "the memory never ran out";
    EXPECT_GT(recordedUpToThere, 0) << "the memory never ran out during the run";
}
#endif

}  // namespace
}  // namespace glacius
