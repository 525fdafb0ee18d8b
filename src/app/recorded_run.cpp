#include "app/recorded_run.h"

#include <algorithm>
#include <iostream>

#include "app/command_line.h"
#include "formats/excerpt.h"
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

}  // namespace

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

std::string KeyRecorder::text(platform::Nanos end, bool stopped, int status) const {
    formats::RecordingHeader header = header_;
    header.end = formats::RunEnd{end, stopped, stopped ? 0 : status};
    return formats::formatRecording(header, keys_);
}

void KeyRecorder::write(platform::Nanos end, bool stopped, int status,
                        const std::function<void(std::string_view)>& out) const {
    formats::RecordingHeader header = header_;
    header.end = formats::RunEnd{end, stopped, stopped ? 0 : status};
    formats::formatRecording(header, keys_, out);
}

bool checkRecording(const formats::KeyScript& script, const std::filesystem::path& file) {
    if (!script.recording) {
        std::cerr << "glacius: " << platform::quotedPath(file)
                  << " is a key script, not a recording (it does not start with \"recording 1\"): play it with "
                     "--keys\n";
        return false;
    }
    if (script.recording->program != kVersion)
        std::cerr << "glacius: " << platform::quotedPath(file) << " was recorded by "
                  << formats::quotedExcerpt(script.recording->program) << ", this is " << kVersion
                  << ": the replay may differ\n";
    return true;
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

std::optional<std::string> replayDeparture(const formats::RunEnd& recorded, platform::Nanos end, bool stopped,
                                           int status) {
    const bool cutEarlier = stopped && end < recorded.at;  // --until, or the window closed
    if (cutEarlier) return std::nullopt;
    // A recording of a run ended from outside tells no status: it stands for
    // a run stopped in the game's normal course (status 0), so a replay
    // stopped on the internal-error screen or after a spent trap went
    // another way.
    if (end == recorded.at && stopped == recorded.stopped && status == recorded.exitStatus) return std::nullopt;
    const auto how = [](platform::Nanos t, bool ended, int e) {
        const std::string stoppedWith = e == 0 ? std::string() : " with status " + std::to_string(e);
        return formats::formatSeconds(t) + " s " + (ended ? "stopped" + stoppedWith : "exit " + std::to_string(e));
    };
    return "the replay ended at " + how(end, stopped, status) + ", the recorded run at " +
           how(recorded.at, recorded.stopped, recorded.exitStatus) + ": the replay went another way";
}

std::string reportReplay(const Game& game, const formats::RunEnd& recorded, platform::Nanos end, bool stopped,
                         int status) {
    std::string summary = replaySummary(game, end);
    std::cout << summary << std::endl;
    if (const auto departure = replayDeparture(recorded, end, stopped, status))
        std::cerr << "glacius: " << *departure << "\n";
    return summary;
}

}  // namespace glacius::app
