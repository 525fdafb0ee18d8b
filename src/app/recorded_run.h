// What a recorded run and its replay need, in whichever host they play: the
// high-score file as the run starts from it, the replay's files, the replay's
// end, and the line a replay ends with.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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

// What a recording holds: how the run started and every key the keyboard
// received, at its machine time.
class KeyRecorder final : public platform::KeyListener {
public:
    // The run starts at `clock`, from the high-score file `files` holds now.
    // Throws UnrecordableStart when a recording cannot hold that file.
    KeyRecorder(platform::TimeOfDay clock, platform::Files& files);
    void keyReceived(platform::KeyStroke stroke, platform::Nanos at) override;
    // The recording of the run that ended at `end`: `stopped` from outside,
    // or by itself with `status`.
    std::string text(platform::Nanos end, bool stopped, int status) const;
    // The same, handed to `out` piece by piece.
    void write(platform::Nanos end, bool stopped, int status, const std::function<void(std::string_view)>& out) const;
    std::size_t keys() const { return keys_.size(); }

private:
    formats::RecordingHeader header_;
    std::vector<formats::ScriptedKey> keys_;
};

// Whether a script read from `file` is a recording (else says why on
// stderr). One made by another version is played, with a warning that it may
// differ.
bool checkRecording(const formats::KeyScript& script, const std::filesystem::path& file);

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

// How a replay that ended at `end` (`stopped` from outside, or by itself with
// `status`; stopped, the status it had then) departed from the recorded run,
// or nothing when it ended as the run did or was cut earlier. A recorded run
// ended from outside was stopped with status 0 (a recording tells no other).
std::optional<std::string> replayDeparture(const formats::RunEnd& recorded, platform::Nanos end, bool stopped,
                                           int status);

// Says how a replay that ended at `end` went: the summary line on stdout and,
// when it departed from the recorded run, how, on stderr. Returns the line.
std::string reportReplay(const Game& game, const formats::RunEnd& recorded, platform::Nanos end, bool stopped,
                         int status);

}  // namespace glacius::app
