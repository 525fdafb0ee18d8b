// Recording a headless run and replaying it, with the real binary: over
// several clocks and scripts, the replay shows the same screens at the same
// times, plays the same sound and leaves the same high-score file, and never
// touches the player's own one. Bad recordings are refused with the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/recorded_run.h"
#include "binary_run.h"
#include "formats/key_script.h"
#include "formats/png_reader.h"
#include "formats/sha256.h"
#include "host/headless/headless_host.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::runGlacius;
using testing::writeFile;

constexpr const char* kSentinel = "12345\r\n\"OWN\"\r\n";  // the player's own high-score file

// Turns that take a coin, lower the lever and take the points, every five
// seconds from `from` on; the Enter starts a game from the title whenever the
// last one is over, and does nothing on the machine; the x is ignored
// everywhere but in the name entry of a new best score, which three turns
// complete, so that one game follows the other.
std::string playTurns(int from, int turns) {
    std::ostringstream script;
    for (int t = 0; t < turns; ++t) {
        const int at = from + 5 * t;
        script << at << " Enter\n"
               << at + 1 << " Space\n"
               << at + 2 << " Up\n"
               << at + 3 << " Space\n"
               << at + 4 << " x\n";
    }
    return script.str();
}

// A clock whose game reaches the story bonus with `script`: the clock, and
// the machine time by which the score holds the story's 5000000 points. The
// search starts at a clock that gave one when this test was written and
// goes on from there, should the game's timing have changed since.
std::pair<std::string, platform::Nanos> clockWithAStory(const std::string& script, const std::string& highScores) {
    struct Found {
        platform::Nanos at;
    };
    struct Watch final : platform::InputSource {
        host::headless::HeadlessHost* host = nullptr;
        const Game* game = nullptr;
        void deliverInput(platform::Keyboard& keyboard, platform::Nanos now) override {
            host->deliverInput(keyboard, now);
            if (game != nullptr && game->state.score >= 5'000'000.0F) throw Found{now};
        }
    };
    constexpr int kSeconds[] = {7, 31, 52};
    constexpr int kFirst = 6 * 3 + 1;  // 03:06:31
    for (int n = 0; n < 180; ++n) {
        const int minute = (kFirst + n) % 180 / 3;
        const int second = kSeconds[(kFirst + n) % 3];
        host::RunPlan options;
        options.startTime = {3, minute, second};
        options.keys = formats::parseScript(script, "story").keys;
        options.until = options.keys.back().at;
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        writeFile(directory.path() / "glacius.hgh", highScores);
        host::headless::HeadlessHost host(std::move(options));
        Watch watch;
        watch.host = &host;
        platform::DirectoryFiles files(directory.path());
        platform::Machine machine(host, watch, files);
        Game game(machine);
        watch.game = &game;
        try {
            run(game);
        } catch (const Found& found) {
            char clock[16];
            std::snprintf(clock, sizeof clock, "03:%02d:%02d", minute, second);
            return {clock, found.at};
        } catch (const host::RunEnded&) {
        }
    }
    return {"", 0};
}

struct Case {
    std::string what{};
    std::string clock{};
    std::string script{};
    std::optional<std::string> highScores{};  // the starting glacius.hgh, or none
    std::optional<double> until{};            // none: the program ends by itself
    std::vector<std::string> damagedPictures{};
    int status = 0;
    bool highScoreFolder = false;  // glacius.hgh is a folder: the game cannot read it
    std::string finalName{};       // how glacius.hgh ends at the end, when it matters
};

std::vector<std::string> shotsAt(double last, const std::string& prefix) {
    std::vector<std::string> arguments;
    for (int i = 1; i <= 10; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", std::floor(last * i / 10.0 * 1000.0) / 1000.0);  // never past `last`
        arguments.insert(arguments.end(),
                         {"--screenshot", std::string(at) + ":" + prefix + std::to_string(i) + ".png"});
    }
    return arguments;
}

double lastKeyTime(const std::string& script) {
    return platform::toSeconds(formats::parseScript(script, "case").keys.back().at);
}

void expectReplaysExactly(const Case& c) {
    SCOPED_TRACE(c.what);
    testing::TemporaryDirectory played;
    testing::TemporaryDirectory replayed;
    for (const fs::path& dir : {played.path(), replayed.path()}) {
        testing::copyPictures(dir);
        for (const std::string& name : c.damagedPictures) writeFile(dir / name, "no picture");
    }
    if (c.highScores) writeFile(played.path() / "glacius.hgh", *c.highScores);
    if (c.highScoreFolder) fs::create_directory(played.path() / "glacius.hgh");
    writeFile(played.path() / "game.keys", c.script);
    writeFile(replayed.path() / "glacius.hgh", kSentinel);

    const double last = c.until.value_or(lastKeyTime(c.script));
    std::vector<std::string> record = {"--headless", "--clock",  c.clock,       "--keys", "game.keys",
                                       "--record",   "game.rec", "--audio-out", "a.wav"};
    if (c.until) record.insert(record.end(), {"--until", std::to_string(*c.until)});
    const std::vector<std::string> shotsA = shotsAt(last, "a");
    record.insert(record.end(), shotsA.begin(), shotsA.end());
    const testing::BinaryRun original = runGlacius(played.path(), record);
    ASSERT_EQ(original.status, c.status) << original.err;

    const fs::path recording = played.path() / "game.rec";
    std::vector<std::string> replay = {"--replay", recording.string(), "--keep-files", "kept", "--audio-out", "b.wav"};
    const std::vector<std::string> shotsB = shotsAt(last, "b");
    replay.insert(replay.end(), shotsB.begin(), shotsB.end());
    const testing::BinaryRun again = runGlacius(replayed.path(), replay);
    ASSERT_EQ(again.status, c.status) << again.err;
    EXPECT_EQ(again.err.find("went another way"), std::string::npos) << again.err;

    for (int i = 1; i <= 10; ++i) {
        const std::string a = fileText(played.path() / ("a" + std::to_string(i) + ".png"));
        ASSERT_FALSE(a.empty()) << i;
        EXPECT_TRUE(a == fileText(replayed.path() / ("b" + std::to_string(i) + ".png")))
            << "screenshot " << i << " differs";
    }
    const std::string wav = fileText(played.path() / "a.wav");
    EXPECT_GT(wav.size(), 44U);
    EXPECT_TRUE(wav == fileText(replayed.path() / "b.wav")) << "the sound differs";
    const fs::path left = played.path() / "glacius.hgh";
    const fs::path kept = replayed.path() / "kept" / "glacius.hgh";
    EXPECT_EQ(fs::is_regular_file(left), fs::is_regular_file(kept));
    if (fs::is_regular_file(left)) {
        EXPECT_EQ(fileText(left), fileText(kept));
    }
    EXPECT_EQ(fileText(replayed.path() / "glacius.hgh"), kSentinel);
    if (!c.finalName.empty()) {
        const std::string best = fileText(left);
        EXPECT_TRUE(best.size() > c.finalName.size() && best.ends_with(c.finalName)) << best;
    }
    // The recording says how the run ended; the replay, in one line, the
    // score, the best score and the time the run ended at.
    const std::string text = fileText(recording);
    EXPECT_NE(text.find(c.until ? " stopped\n" : " exit " + std::to_string(c.status) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\noutcome status " + std::to_string(c.status) + "\n"), std::string::npos) << text;
    const std::string end = testing::recordedEnd(text);
    EXPECT_NE(again.out.find(", time " + end + " s\n"), std::string::npos) << again.out;
    EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 1) << again.out;
}

TEST(RecordReplay, AHeadlessRecordingReplaysExactly) {
    // The name is typed again and again, so that its three letters come
    // whenever the entry starts.
    // Game over throws away the keys that wait before every read, so its
    // Space is pressed until it is taken; the fanfare that follows then lets
    // the name entry throw the rest away.
    std::string newBest = "1.5 Space\n4 Enter\n6 Space\n7 Up\n8 Space\n11 Esc\n";
    for (int i = 0; i < 8; ++i) newBest += std::to_string(14.0 + i * 0.25) + " Space\n";
    for (int at = 18; at < 40; ++at) newBest += std::to_string(at) + (at % 2 == 0 ? " x\n" : " Shift+x\n");
    const std::string soundOffAndCredits =
        "1.5 Enter\n3 F\n7 Space\n9 F10\n10 Enter\n12 Space\n13 Down\n14 Space\n"
        "15 Space\n16 Down\n16.5 Right\n17 Down\n18 Space\n22 Esc\n25 Space\n";
    const std::string quitAndClose = "1.5 Space\n5 Esc\n7 n\n9 Esc\n11 y\n30 Space\n";
    const Case cases[] = {
        {.what = "a first run, with no high-score file, to a new best score",
         .clock = "01:02:03",
         .script = newBest,
         .until = 45.0,
         .finalName = "\"XXX\"\r\n"},
        {.what = "a best score it does not beat, credits, sound off, holds",
         .clock = "12:34:56",
         .script = soundOffAndCredits,
         .highScores = "99999999\r\n\"ZZZ\"\r\n",
         .until = 28.0},
        {.what = "the program ends by itself, through the quit dialog",
         .clock = "23:59:58",
         .script = quitAndClose,
         .highScores = "5,\"ABC\""},
        {.what = "the internal-error screen: a damaged play picture",
         .clock = "08:00:00",
         .script = "1.5 Space\n3 Space\n6 Enter\n12 Space\n",
         .highScores = "0,\"GLACIUS\"\r\n",
         .damagedPictures = {"pingplay.pix"},
         .status = 1},
        {.what = "a high-score file that cannot be read",
         .clock = "09:10:11",
         .script = "1.5 Space\n30 Space\n",
         .status = 1,
         .highScoreFolder = true},
        {.what = "stopped on the internal-error screen: a best score without its name",
         .clock = "09:10:11",
         .script = "1.5 Space\n30 Space\n",
         .highScores = "5\r\n",
         .until = 8.0,
         .status = 1},
    };
    for (const Case& c : cases) expectReplaysExactly(c);
}

TEST(RecordReplay, AGameWithAStoryReplaysExactly) {
    const std::string highScores = "0,\"GLACIUS\"\r\n";
    const std::string script = "1.5 Space\n" + playTurns(4, 400);
    const auto [clock, at] = clockWithAStory(script, highScores);
    ASSERT_FALSE(clock.empty()) << "no clock gave a story";
    expectReplaysExactly({.what = "the story bonus",
                          .clock = clock,
                          .script = script,
                          .highScores = highScores,
                          .until = platform::toSeconds(at) + 2.0});
}

TEST(RecordReplay, ABadRecordingIsRefusedWithItsLine) {
    const std::string header =
        "recording 1\nprogram glacius 0.1.0\nclock 12:00:00\nhighscore 2\nhighscore-data 0d0a\n";  // lines 1-5
    std::string manyKeys = header;
    for (int i = 0; i < 200'000; ++i) manyKeys += std::to_string(i) + ".5 Space\n";
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"cut short", header + "1.5 Space\n4 Enter\n", 8, "cut short"},
        {"cut short in its header", header.substr(0, header.size() - 4), 5, "cut short"},
        {"a garbage header", "\x89PNG\r\n\x1a\n\x01\x02" + header, 1, "a time and a key"},
        {"an unknown directive", header + "speed 2\n1 Space\nend 2 stopped\n", 6, "\"speed\" is not"},
        {"a time going backwards", header + "2 Space\n1.5 Enter\nend 3 stopped\n", 7, "never go back"},
        {"a huge starting file", header + "highscore-data " + std::string(1 << 20, 'a') + "\n", 6,
         "more highscore-data than the 2 bytes"},
        {"a huge file cut short", manyKeys, 200'006, "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        writeFile(directory.path() / "bad.rec", c.text);
        writeFile(directory.path() / "glacius.hgh", kSentinel);
        const testing::BinaryRun run = runGlacius(directory.path(), {"--replay", "bad.rec"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("glacius: bad.rec:" + std::to_string(c.line) + ": ", 0), 0U) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400U);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(fileText(directory.path() / "glacius.hgh"), kSentinel);
    }
}

// What a recording holds reaches the terminal quoted, escaped and short:
// the program that made it, and the best name of its high-score file.
TEST(RecordReplay, TextFromARecordingIsPrintedEscaped) {
    // 0,"<ESC>]2;x<BEL>" in hex: a name that would retitle the terminal.
    const std::string header = "recording 1\nprogram glacius \x1b[2J" + std::string(100'000, 'v') +
                               "\nclock 12:00:00\nhighscore 12\nhighscore-data 302c221b5d323b7807220d0a\n";
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "odd.rec", header + "end 30 stopped\n");  // by then the title shows the best
    const testing::BinaryRun run = runGlacius(directory.path(), {"--replay", "odd.rec"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& text : {run.out, run.err}) {
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    }
    EXPECT_NE(run.err.find("made by \"glacius \\x1b[2J"), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 400U);
    EXPECT_NE(run.out.find(", best 0 \"\\x1b]2;x\\x07\", time 30."), std::string::npos) << run.out;
}

// Of a high-score file longer than a recording holds, the recording keeps
// the first bytes when the game finds in them what it finds in the whole
// file, and the replay goes the recorded way. When the game reads further,
// the recording is refused before the run, and nothing is written.
TEST(RecordReplay, AHighScoreFileLongerThanARecordingHoldsIsKeptOnlyWhenTheGameReadsNoFurther) {
    constexpr std::size_t kKept = formats::kLongestHighScoreFile;
    const std::string record = "1234\r\n\"ABC\"\r\n";
    const struct {
        const char* what;
        std::string file;
        bool recorded;
    } cases[] = {
        {"junk after the record", record + std::string(70'000, 'x'), true},
        {"a record that ends at the last byte kept",
         std::string(kKept - record.size(), ' ') + record + std::string(5000, 'x'), true},
        {"blanks before the record that run past the bytes kept", std::string(70'000, ' ') + record, false},
        {"a name that runs past the bytes kept", std::string(kKept - 8, ' ') + "1,\"ABCDEFGHIJ\"\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        writeFile(directory.path() / "glacius.hgh", c.file);
        writeFile(directory.path() / "game.keys", "1.5 Space\n");
        const testing::BinaryRun run =
            runGlacius(directory.path(), {"--headless", "--keys", "game.keys", "--until", "5", "--record", "game.rec"});
        EXPECT_EQ(fileText(directory.path() / "glacius.hgh"), c.file);
        if (!c.recorded) {
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_NE(run.err.find("glacius: cannot record this run: glacius.hgh is longer than the 65536 bytes"),
                      std::string::npos)
                << run.err;
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(directory.path()))
                if (entry.path().filename().string().starts_with("game.rec")) left.push_back(entry.path());
            EXPECT_TRUE(left.empty()) << left.front();
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string recording = fileText(directory.path() / "game.rec");
        EXPECT_NE(recording.find("\nhighscore 65536\n"), std::string::npos);
        const testing::BinaryRun replay = runGlacius(directory.path(), {"--replay", "game.rec"});
        EXPECT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(replay.err.find("went another way"), std::string::npos) << replay.err;
        EXPECT_NE(replay.out.find(", best 1234 \"ABC\", time 5.000000000 s"), std::string::npos) << replay.out;
    }
}

// A replay that ends otherwise than its recording says how, recorded
// against replayed, and exits with status 5: here a recording, as an
// earlier version made it, of the first 64 KiB of a file whose record came
// after them, which this version stops on the internal-error screen.
TEST(RecordReplay, AReplayThatWentAnotherWaySaysHowAndExits5) {
    std::string recording =
        "recording 2\nprogram " + std::string(app::kVersion) + "\nclock 01:02:03\nhighscore 65536\n";
    std::string blanks;
    for (int i = 0; i < 32; ++i) blanks += "20";
    for (int line = 0; line < 65536 / 32; ++line) recording += "highscore-data " + blanks + "\n";
    recording += "outcome score 0\noutcome best 0 \"\"\noutcome status 0\noutcome screen 320x200 sha256 " +
                 std::string(64, '0') + "\n";
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "blanks.rec", recording + "end 20 stopped\n");
    const testing::BinaryRun replay = runGlacius(directory.path(), {"--replay", "blanks.rec"});
    EXPECT_EQ(replay.status, app::kExitWentAnotherWay) << replay.err;
    EXPECT_NE(replay.err.find("glacius: the replay went another way:\nglacius:   status: recorded 0, replayed 1\n"
                              "glacius:   screen: recorded 320x200 sha256 0000000000000000..., replayed 640x200 "
                              "sha256 "),
              std::string::npos)
        << replay.err;
    EXPECT_EQ(replay.err.find("score:"), std::string::npos) << replay.err;
    EXPECT_EQ(replay.out, "score 0, best 0 \"\", time 20.000000000 s\n");
}

// How a replay's end is told from the recorded one's, for a recording with
// its outcome lines and for one of format 1, which tells only its end (and
// of a run ended from outside not even the status it had then).
TEST(RecordReplay, WhatOfAReplayIsComparedWithItsRecording) {
    const platform::Nanos t = platform::seconds(20);
    const formats::RunOutcome outcome{"1482", "900", "ABC", 0, 320, 200, std::string(64, 'a')};
    const auto changed = [&outcome](auto change) {
        formats::RunOutcome other = outcome;
        change(other);
        return other;
    };
    const struct {
        const char* what;
        formats::RunEnd recorded;
        bool formatOne;
        formats::RunEnd end;
        formats::RunOutcome replayed;
        std::vector<std::string> differences;
    } cases[] = {
        {"stopped as recorded", {t, true, 0}, false, {t, true, 0}, outcome, {}},
        {"another score",
         {t, true, 0},
         false,
         {t, true, 0},
         changed([](auto& o) { o.score = "1699"; }),
         {"score: recorded 1482, replayed 1699"}},
        {"another best name",
         {t, true, 0},
         false,
         {t, true, 0},
         changed([](auto& o) { o.bestName = "A\x1b"; }),
         {"best: recorded 900 \"ABC\", replayed 900 \"A\\x1b\""}},
        {"another status when stopped",
         {t, true, 0},
         false,
         {t, true, 0},
         changed([](auto& o) { o.status = 1; }),
         {"status: recorded 0, replayed 1"}},
        {"another screen of the same size",
         {t, true, 0},
         false,
         {t, true, 0},
         changed([](auto& o) { o.screenSha256.back() = 'b'; }),
         {"screen: recorded sha256 " + std::string(64, 'a') + ", replayed sha256 " + std::string(63, 'a') + "b"}},
        {"another screen size",
         {t, true, 0},
         false,
         {t, true, 0},
         changed([](auto& o) { o.screenWidth = 640; }),
         {"screen: recorded 320x200 sha256 aaaaaaaaaaaaaaaa..., replayed 640x200 sha256 aaaaaaaaaaaaaaaa..."}},
        {"cut earlier (--until, the window closed)",
         {t, true, 0},
         false,
         {t - 1, true, 0},
         changed([](auto& o) { o.score = "0"; }),
         {}},
        {"ended by itself before the recorded stop",
         {t, true, 0},
         false,
         {t - 1, false, 0},
         outcome,
         {"end: recorded 20.000000000 s stopped, replayed 19.999999999 s exit 0"}},
        {"ended by itself as recorded",
         {t, false, 1},
         false,
         {t, false, 1},
         changed([](auto& o) { o.status = 1; }),
         {"status: recorded 0, replayed 1"}},
        {"stopped where the recorded run ended by itself (--until)", {t, false, 0}, false, {t, true, 0}, outcome, {}},
        {"did not end by itself",
         {t, false, 0},
         false,
         {t + 1, true, 0},
         outcome,
         {"end: recorded 20.000000000 s exit 0, replayed 20.000000001 s stopped"}},
        {"format 1, stopped on the internal-error screen: no status to compare",
         {t, true, 0},
         true,
         {t, true, 0},
         changed([](auto& o) { o.status = 1; }),
         {}},
        {"format 1, another exit status",
         {t, false, 0},
         true,
         {t, false, 1},
         outcome,
         {"end: recorded 20.000000000 s exit 0, replayed 20.000000000 s exit 1"}},
    };
    for (const auto& c : cases) {
        formats::RecordingHeader recorded;
        recorded.end = c.recorded;
        if (!c.formatOne) recorded.outcome = outcome;
        EXPECT_EQ(app::replayDifferences(recorded, c.end, c.replayed), c.differences) << c.what;
    }
}

// Through the program: the outcome's screen is the screenshot at the end,
// hashed; a recording whose outcome line was changed replays the way it was
// made, and says that the recording holds another outcome.
TEST(RecordReplay, AChangedOutcomeLineIsToldRecordedAgainstReplayed) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "game.keys", "1.5 Space\n4 Enter\n8 Space\n");
    const testing::BinaryRun recorded =
        runGlacius(directory.path(), {"--headless", "--clock", "10:20:30", "--keys", "game.keys", "--until", "12",
                                      "--record", "game.rec", "--screenshot", "12:end.png"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    std::string text = fileText(directory.path() / "game.rec");
    const platform::RgbImage shot = formats::readPng(directory.path() / "end.png");
    formats::Sha256 hash;
    for (const std::uint32_t pixel : shot.pixels) {
        const std::uint8_t rgb[] = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                    static_cast<std::uint8_t>(pixel)};
        hash.add(rgb);
    }
    EXPECT_NE(text.find("\noutcome screen 320x200 sha256 " + hash.hex() + "\n"), std::string::npos) << text;
    const std::size_t at = text.find("\noutcome score ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t end = text.find('\n', at + 1);
    const std::string score = text.substr(at + 15, end - at - 15);
    text.replace(at + 15, end - at - 15, "9" + score);
    writeFile(directory.path() / "changed.rec", text);
    const testing::BinaryRun same = runGlacius(directory.path(), {"--replay", "game.rec"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.err, "");
    const testing::BinaryRun changed = runGlacius(directory.path(), {"--replay", "changed.rec"});
    EXPECT_EQ(changed.status, app::kExitWentAnotherWay) << changed.err;
    EXPECT_EQ(changed.err, "glacius: the replay went another way:\nglacius:   score: recorded 9" + score +
                               ", replayed " + score + "\n");
    EXPECT_EQ(changed.out, same.out);
}

// A recording made by another version is replayed after a line that says
// so, unless that version's recordings replay as this one's.
TEST(RecordReplay, ARecordingOfAnotherVersionIsMetWithALine) {
    const auto alike = app::versionsThatReplayAlike();
    EXPECT_NE(std::find(alike.begin(), alike.end(), std::string_view(app::kVersion)), alike.end())
        << app::kVersion << " is not among the versions that replay alike (recorded_run.cpp)";
    for (const std::string_view program : alike) EXPECT_FALSE(app::versionWarning(program)) << program;
    const struct {
        const char* program;
        std::string warning;
    } cases[] = {
        {"glacius 0.1.0", "made by glacius 0.1.0, whose timing differs from this version's: it may go another way"},
        {"glacius 99.0.0", "made by glacius 99.0.0, a later version than this one (" + std::string(app::kVersion) +
                               "): it may go another way"},
        {"glacius 0.1", "made by \"glacius 0.1\", which is no version of glacius that " + std::string(app::kVersion) +
                            " knows: it may go another way"},
        {"other 1.0.0", "made by \"other 1.0.0\", which is no version of glacius that " + std::string(app::kVersion) +
                            " knows: it may go another way"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::versionWarning(c.program).value_or(""), c.warning) << c.program;
}

// The longest key script there may be, recorded: its replay reads it back.
TEST(RecordReplay, TheLongestKeyScriptRecordsToARecordingThatReplays) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    std::string script;
    for (int i = 0; i < 999'999; ++i)
        script += std::to_string(2 + i / 100) + "." + std::to_string(10 + i % 90) + " Down\n";
    script.insert(0, "clock 01:02:03\n");
    writeFile(directory.path() / "long.keys", script);
    const testing::BinaryRun recorded =
        runGlacius(directory.path(), {"--headless", "--keys", "long.keys", "--record", "long.rec"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_GT(fs::file_size(directory.path() / "long.rec"), std::size_t{16} << 20);
    const testing::BinaryRun replay = runGlacius(directory.path(), {"--replay", "long.rec"});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err.find("went another way"), std::string::npos) << replay.err;
}

TEST(RecordReplay, ScriptsAndRecordingsAreNotMixedUp) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "game.keys", "1.5 Space\n");
    const testing::BinaryRun recorded =
        runGlacius(directory.path(), {"--headless", "--keys", "game.keys", "--until", "3", "--record", "game.rec"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const testing::BinaryRun asKeys =
        runGlacius(directory.path(), {"--headless", "--keys", "game.rec", "--until", "3"});
    EXPECT_EQ(asKeys.status, 2);
    EXPECT_NE(asKeys.err.find("is a recording: replay it with"), std::string::npos) << asKeys.err;
    const testing::BinaryRun asReplay = runGlacius(directory.path(), {"--replay", "game.keys"});
    EXPECT_EQ(asReplay.status, 2);
    EXPECT_NE(asReplay.err.find("is a key script, not a recording"), std::string::npos) << asReplay.err;
    const testing::BinaryRun here = runGlacius(directory.path(), {"--replay", "game.rec", "--keep-files", "."});
    EXPECT_EQ(here.status, 2);
    EXPECT_NE(here.err.find("wants a folder of its own"), std::string::npos) << here.err;
}

TEST(RecordReplay, ARecordingThatCannotBeWrittenSaysSoAndExits2) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    // Known before the run: the folder is not there.
    const testing::BinaryRun early =
        runGlacius(directory.path(), {"--headless", "--until", "3", "--record", "no/such/folder/game.rec"});
    EXPECT_EQ(early.status, 2);
    EXPECT_NE(early.err.find("cannot write the recording \"no/such/folder/game.rec\""), std::string::npos) << early.err;
    EXPECT_FALSE(fs::exists(directory.path() / "glacius.hgh")) << "the run should not have started";
    // Known before the run too: a folder stands where the recording goes.
    fs::create_directory(directory.path() / "game.rec");
    const testing::BinaryRun late =
        runGlacius(directory.path(), {"--headless", "--until", "3", "--record", "game.rec"});
    EXPECT_EQ(late.status, 2);
    EXPECT_NE(late.err.find("cannot write the recording \"game.rec\""), std::string::npos) << late.err;
    EXPECT_FALSE(fs::exists(directory.path() / "glacius.hgh")) << "the run should not have started";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(directory.path()))
        files += entry.path().filename().string().rfind("game.rec", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1) << "the recording written aside was left behind";
}

TEST(RecordReplay, CtrlCEndsAHeadlessRecordingAndKeepsIt) {
    // The signal comes while the run is surely under way: once a screenshot
    // after the keys exists, long before --until.
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    writeFile(directory.path() / "game.keys", "1.5 Space\n4 Enter\n");
    const testing::BinaryRun run = runGlacius(directory.path(),
                                              {"--headless", "--clock", "10:20:30", "--keys", "game.keys", "--until",
                                               "3600", "--record", "game.rec", "--screenshot", "5:first.png"},
                                              {}, {{std::chrono::milliseconds(0), SIGINT, "first.png"}});
    ASSERT_EQ(run.status, 128 + SIGINT) << run.err;
    const std::string recording = fileText(directory.path() / "game.rec");
    EXPECT_NE(recording.find(" stopped\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find(" Enter\n"), std::string::npos) << recording;
    // Stopped by the signal, well before the hour of --until.
    EXPECT_LT(std::stod(testing::recordedEnd(recording)), 3000.0) << recording;
    const testing::BinaryRun replay = runGlacius(directory.path(), {"--replay", "game.rec"});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find(", time " + testing::recordedEnd(recording) + " s\n"), std::string::npos) << replay.out;
}

}  // namespace
}  // namespace glacius
