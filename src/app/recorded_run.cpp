#include "app/recorded_run.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>

#include "app/command_line.h"
#include "formats/excerpt.h"
#include "formats/sha256.h"
#include "hiscore/high_score_file.h"
#include "platform/failure.h"
#include "platform/quoting.h"

namespace glacius::app {

using formats::StartingFile;

namespace {

// How the game's load of a high-score file ends: the record it reads, or
// the error it fails with.
struct LoadOutcome {
    int error = 0;
    float score = 0.0F;
    std::string name;

    friend bool operator==(const LoadOutcome&, const LoadOutcome&) = default;
};

LoadOutcome loadOutcome(platform::FileReader& file) {
    try {
        const HighScoreRecord record = readHighScoreRecord(file);
        return LoadOutcome{0, record.score, record.name};
    } catch (const platform::Failure& failure) {
        return LoadOutcome{failure.number(), 0.0F, {}};
    }
}

// The versions of glacius whose recordings replay as this one's: the same
// keys at the same nanoseconds, the same screens, the same outcome.
//
// The rule that keeps it: a change that makes any recording replay
// differently (the cost of an operation or of a pause, a rule or a table of
// the game, the random draws, a picture the game cuts its sprites from, the
// keyboard's or the speaker's timing) raises the version in CMakeLists.txt
// and puts the new version here alone, and the recordings in
// tests/recordings are made again (scripts/recordings.sh). A new version
// whose change leaves every replay as it was (a window's option, a message,
// the page) is added to the list of the one before it instead.
constexpr std::array<std::string_view, 1> kReplaysAlike{"glacius 0.2.0"};

// "glacius X.Y.Z" as its three numbers, or nothing.
std::optional<std::array<int, 3>> versionNumbers(std::string_view program) {
    constexpr std::string_view kName = "glacius ";
    if (!program.starts_with(kName)) return std::nullopt;
    program.remove_prefix(kName.size());
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto [end, error] = std::from_chars(program.data(), program.data() + program.size(), numbers[i]);
        const std::size_t used = static_cast<std::size_t>(end - program.data());
        if (error != std::errc() || used == 0 || used > 4) return std::nullopt;
        program.remove_prefix(used);
        if (i + 1 < numbers.size()) {
            if (!program.starts_with('.')) return std::nullopt;
            program.remove_prefix(1);
        }
    }
    if (!program.empty()) return std::nullopt;
    return numbers;
}

// The first 16 of a hash's hex digits: enough to tell two apart in a message.
std::string shortHash(const std::string& hex) { return hex.size() > 16 ? hex.substr(0, 16) + "..." : hex; }

}  // namespace

std::span<const std::string_view> versionsThatReplayAlike() { return kReplaysAlike; }

namespace {

formats::RunOutcome outcomeOf(const GameState& s, const platform::Display& display, platform::Nanos end, int status) {
    formats::RunOutcome outcome;
    outcome.score = scoreDigits(s.score);
    outcome.bestScore = scoreDigits(s.hiScores[0]);
    outcome.bestName = s.hiNames[0];
    outcome.status = status;
    const platform::RgbImage screen = display.render(end);
    outcome.screenWidth = screen.width;
    outcome.screenHeight = screen.height;
    formats::Sha256 hash;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(screen.width) * 3);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const std::uint32_t pixel = screen.at(x, y);
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at] = static_cast<std::uint8_t>(pixel >> 16);
            row[at + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[at + 2] = static_cast<std::uint8_t>(pixel);
        }
        hash.add(row);
    }
    outcome.screenSha256 = hash.hex();
    return outcome;
}

}  // namespace

formats::RunOutcome runOutcome(const Game& game, platform::Nanos end, int status) {
    return outcomeOf(game.state, game.machine.screen().display(), end, status);
}

formats::RunOutcome unbegunOutcome() { return outcomeOf(GameState{}, platform::Display{}, 0, 0); }

StartingFile readStartingFile(platform::Files& files) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = files.readAtMost(kHighScoreFile, formats::kLongestHighScoreFile + 1);
        if (bytes.size() <= formats::kLongestHighScoreFile) return StartingFile{StartingFile::State::Present, 0, bytes};
        // Of a longer file the recording keeps the first bytes: enough when
        // the game, reading the whole file, finds what it finds in them.
        bytes.resize(formats::kLongestHighScoreFile);
        platform::MemoryReader kept(bytes);
        if (loadOutcome(*files.open(kHighScoreFile)) == loadOutcome(kept))
            return StartingFile{StartingFile::State::Present, 0, std::move(bytes)};
    } catch (const platform::Failure& failure) {
        if (failure.number() == platform::errors::kFileNotFound) return StartingFile{};
        return StartingFile{StartingFile::State::Unreadable, failure.number(), {}};
    }
    throw UnrecordableStart(std::string(kHighScoreFile) + " is longer than the " +
                            std::to_string(formats::kLongestHighScoreFile) +
                            " bytes a recording keeps of it, and the game reads past them");
}

KeyRecorder::KeyRecorder(platform::TimeOfDay clock, platform::Files& files) {
    header_.program = kVersion;
    header_.clock = clock;
    header_.highScoreFile = readStartingFile(files);
}

void KeyRecorder::keyReceived(platform::KeyStroke stroke, platform::Nanos at) {
    keys_.push_back(formats::ScriptedKey{at, stroke, 0});
}

std::string KeyRecorder::text(const formats::RunEnd& end, const formats::RunOutcome& outcome) const {
    std::string text;
    write(end, outcome, [&text](std::string_view piece) { text += piece; });
    return text;
}

void KeyRecorder::write(const formats::RunEnd& end, const formats::RunOutcome& outcome,
                        const std::function<void(std::string_view)>& out) const {
    formats::RecordingHeader header = header_;
    header.outcome = outcome;
    header.end = end;
    formats::formatRecording(header, keys_, out);
}

bool checkRecording(const formats::KeyScript& script, const std::filesystem::path& file) {
    if (!script.recording) {
        std::cerr << "glacius: " << platform::quotedPath(file)
                  << " is a key script, not a recording (it does not start with \"recording 1\"): play it with "
                     "--keys\n";
        return false;
    }
    if (const auto warning = versionWarning(script.recording->program))
        std::cerr << "glacius: " << platform::shownPath(file) << ": " << *warning << "\n";
    return true;
}

std::optional<std::string> versionWarning(std::string_view program) {
    if (std::find(kReplaysAlike.begin(), kReplaysAlike.end(), program) != kReplaysAlike.end()) return std::nullopt;
    const auto made = versionNumbers(program);
    const auto ours = versionNumbers(kVersion);
    if (!made)
        return "made by " + formats::quotedExcerpt(program) + ", which is no version of glacius that " +
               std::string(kVersion) + " knows: it may go another way";
    if (ours && *made > *ours)
        return "made by " + std::string(program) + ", a later version than this one (" + std::string(kVersion) +
               "): it may go another way";
    return "made by " + std::string(program) + ", whose timing differs from this version's: it may go another way";
}

ReplayFiles::ReplayFiles(std::unique_ptr<platform::Files> usual, std::unique_ptr<platform::Files> work,
                         const StartingFile& start)
    : usual_(std::move(usual)), work_(std::move(work)) {
    if (start.state == StartingFile::State::Unreadable) unreadable_ = start.error;
}

std::unique_ptr<platform::FileReader> ReplayFiles::open(std::string_view name) {
    const bool written = written_.count(name) != 0;
    if (name != kHighScoreFile && !written) return usual_->open(name);
    if (unreadable_ && !written)
        throw platform::Failure(*unreadable_, "cannot read \"" + std::string(name) + "\" (as when it was recorded)");
    return work_->open(name);
}

void ReplayFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    work_->writeWhole(name, bytes);
    written_.insert(std::string(name));
}

platform::Nanos replayUntil(const formats::RecordingHeader& recording, std::optional<platform::Nanos> until) {
    const platform::Nanos end = recording.end.at + (recording.end.stopped ? 0 : 1);
    return until ? std::min(*until, end) : end;
}

std::string replaySummary(const Game& game, platform::Nanos end) {
    const GameState& s = game.state;
    return "score " + scoreDigits(s.score) + ", best " + scoreDigits(s.hiScores[0]) + " " +
           formats::quotedExcerpt(s.hiNames[0]) + ", time " + formats::formatSeconds(end) + " s";
}

std::vector<std::string> replayDifferences(const formats::RecordingHeader& recorded, const formats::RunEnd& end,
                                           const formats::RunOutcome& outcome) {
    std::vector<std::string> differences;
    // Stopped before the replay would have stopped by itself: there is no
    // end to compare.
    if (end.stopped && end.at < replayUntil(recorded, std::nullopt)) return differences;
    const auto differ = [&differences](const std::string& what, const std::string& was, const std::string& is) {
        if (was != is) differences.push_back(what + ": recorded " + was + ", replayed " + is);
    };
    const auto endText = [](const formats::RunEnd& e) {
        return formats::formatSeconds(e.at) + " s " + (e.stopped ? "stopped" : "exit " + std::to_string(e.exitStatus));
    };
    differ("end", endText(recorded.end), endText(end));
    const auto& was = recorded.outcome;
    if (!was) return differences;
    differ("status", std::to_string(was->status), std::to_string(outcome.status));
    differ("score", was->score, outcome.score);
    differ("best", was->bestScore + " " + formats::quotedExcerpt(was->bestName),
           outcome.bestScore + " " + formats::quotedExcerpt(outcome.bestName));
    const auto screen = [](const formats::RunOutcome& o) {
        return std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight) + " sha256 " +
               shortHash(o.screenSha256);
    };
    if (screen(*was) == screen(outcome) && was->screenSha256 != outcome.screenSha256)
        differences.push_back("screen: recorded sha256 " + was->screenSha256 + ", replayed sha256 " +
                              outcome.screenSha256);
    else
        differ("screen", screen(*was), screen(outcome));
    return differences;
}

ReplayReport reportReplay(const Game& game, const formats::RecordingHeader& recorded, const formats::RunEnd& end,
                          const formats::RunOutcome& outcome) {
    ReplayReport report{replaySummary(game, end.at), {}};
    std::cout << report.summary << std::endl;
    const std::vector<std::string> differences = replayDifferences(recorded, end, outcome);
    if (differences.empty()) return report;
    report.departure = "the replay went another way:";
    for (const std::string& difference : differences) report.departure += "\n  " + difference;
    std::string lines;
    std::size_t from = 0;
    while (from <= report.departure.size()) {
        const std::size_t to = std::min(report.departure.find('\n', from), report.departure.size());
        lines += "glacius: " + report.departure.substr(from, to - from) + "\n";
        from = to + 1;
    }
    std::cerr << lines;
    return report;
}

}  // namespace glacius::app
