// What a recorded run and its replay need, in whichever host they play: the
// high-score file as the run starts from it, how the run ended, the versions
// whose recordings replay alike, the replay's files, the replay's end, and
// what a replay says at its end: its line, and how it went another way.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/key_script.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/time.h"
#include "shell/game.h"

namespace glacius::app {

// A run whose start a recording cannot hold.
class UnrecordableStart : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The high-score file as the game is about to find it, for a recording: its
// bytes, that there is none, or the error it cannot be read with. Of a file
// longer than a recording holds (formats::kLongestHighScoreFile) the first
// bytes are kept when the game finds in them what it finds in the whole
// file; else (the game reads further: blanks before its record, or before a
// field, that run past them) the run cannot be recorded: UnrecordableStart,
// which says why.
formats::StartingFile readStartingFile(platform::Files& files);

// The versions of glacius whose recordings replay as this one's (their
// `program` lines), this one among them. See recorded_run.cpp for the rule
// that keeps it.
std::span<const std::string_view> versionsThatReplayAlike();

// How a run stands at `end`, for its recording's outcome lines: the score,
// the best score and its name, `status` (the exit status, or the one it had
// when it was stopped), and the screen as it shows at `end` (its size and
// the SHA-256 of its RGB bytes, three a pixel, row by row from the top: the
// bytes of a screenshot taken then).
formats::RunOutcome runOutcome(const Game& game, platform::Nanos end, int status);
// The same of a game that never began: its state and its display as they
// are made.
formats::RunOutcome unbegunOutcome();

// What a recording holds: how the run started and every key the keyboard
// received, at its machine time.
class KeyRecorder final : public platform::KeyListener {
public:
    // The run starts at `clock`, from the high-score file `files` holds now.
    // Throws UnrecordableStart when a recording cannot hold that file.
    KeyRecorder(platform::TimeOfDay clock, platform::Files& files);
    void keyReceived(platform::KeyStroke stroke, platform::Nanos at) override;
    // The recording of the run that ended as `end` tells, with `outcome`.
    std::string text(const formats::RunEnd& end, const formats::RunOutcome& outcome) const;
    // The same, handed to `out` piece by piece.
    void write(const formats::RunEnd& end, const formats::RunOutcome& outcome,
               const std::function<void(std::string_view)>& out) const;
    std::size_t keys() const { return keys_.size(); }

private:
    formats::RecordingHeader header_;
    std::vector<formats::ScriptedKey> keys_;
};

// Whether a script read from `file` is a recording (else says why on
// stderr). One made by a version whose recordings do not replay as this
// one's is played all the same, after a line on stderr that says so.
bool checkRecording(const formats::KeyScript& script, const std::filesystem::path& file);

// That line for a recording made by `program`, or nothing when it replays
// as this version's recordings do.
std::optional<std::string> versionWarning(std::string_view program);

// A replay's files: the high-score file (and anything the run writes) in
// `work`, which starts with the recorded high-score file, the pictures where
// the game finds them as always. A high-score file that could not be read
// when the run was recorded fails to open here the same way, until the run
// writes one.
class ReplayFiles final : public platform::Files {
public:
    ReplayFiles(std::unique_ptr<platform::Files> usual, std::unique_ptr<platform::Files> work,
                const formats::StartingFile& start);

    std::unique_ptr<platform::FileReader> open(std::string_view name) override;
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

private:
    std::unique_ptr<platform::Files> usual_;
    std::unique_ptr<platform::Files> work_;
    std::optional<int> unreadable_;
    std::set<std::string, std::less<>> written_;
};

// Where a replay stops: where the recorded run ended. A run that ended by
// itself ends the replay by itself, and a moment later only if it went
// astray. An earlier `until` stops it sooner.
platform::Nanos replayUntil(const formats::RecordingHeader& recording, std::optional<platform::Nanos> until);

// The line a replay ends with: the score, the best score and its name, the
// time the run ended at.
std::string replaySummary(const Game& game, platform::Nanos end);

// What differs between the recorded run and its replay, which ended as
// `end` and `outcome` tell: a line for each thing, "WHAT: recorded A,
// replayed B", in the order end, status, score, best, screen. None when the
// replay ended as the run did, or was stopped before the recorded run's end
// (an earlier --until, the window closed). A recording of format 1 tells
// only its end, and of a run ended from outside not even its status.
std::vector<std::string> replayDifferences(const formats::RecordingHeader& recorded, const formats::RunEnd& end,
                                           const formats::RunOutcome& outcome);

// What a replay says at its end.
struct ReplayReport {
    std::string summary;    // its line
    std::string departure;  // how it went another way, or empty
};

// Says how a replay that ended as `end` and `outcome` tell went: the
// summary line on stdout and, when it went another way, how, on stderr.
ReplayReport reportReplay(const Game& game, const formats::RecordingHeader& recorded, const formats::RunEnd& end,
                          const formats::RunOutcome& outcome);

}  // namespace glacius::app
