// One run of the game, the same for every host and every caller: the
// headless program, the window, the page, the benchmarks and the tests.
//
// A run opens from its options: the time of day it starts at, its key script
// or the recording it replays, its end, its screenshots, the recording it
// makes, the WAV file of its sound, and the files it plays on (where they
// are is the program's: its RunPlace). Everything that cannot be read or
// made is found out then, before anything is played; an output that names a
// file the run reads, or another output, before anything is made
// (output_files.h). The host is made from
// the run's plan (the run keeps its own), the machine stands on the host,
// and the game plays until it ends by itself or from outside (RunEnded).
// The run then finishes, however it ended: the recording is written, the
// WAV file completed, a replay says how it went, and the exit status tells
// of it all.
//
// --record FILE: every key the keyboard receives is kept with the machine
// time it arrived at; when the run ends the recording is written aside and
// renamed over FILE (files.h). The temporary file is created when the run
// opens, so a recording that could not be written (FILE a folder, a FIFO, a
// device) is known before anything is played.
//
// --replay FILE: the recording's clock, keys and starting high-score file;
// the run's own files live in a place of the replay's (RunPlace), the
// pictures are read where they always are, and the player's own
// glacius.hgh is never read or written.
#pragma once

#include <atomic>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/output_files.h"
#include "app/recorded_run.h"
#include "formats/key_script.h"
#include "formats/wav_writer.h"
#include "host/shared/run_timeline.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shell/game.h"

namespace glacius::app {

// The exit status of a run that could not start, or whose files could not
// be written: a bad command line, a file that cannot be read or written.
inline constexpr int kExitBadCommandLine = 2;
// The exit status of a run that ran out of memory (a limit such as
// `ulimit -v`, a key script too large for the memory there is): the program
// says so and ends as at a signal, with what could be written written.
inline constexpr int kExitOutOfMemory = 4;
// The exit status of a replay that went another way than its recording
// (it ended at another time or with another status, or with another score,
// best score or last screen): it says how on stderr.
inline constexpr int kExitWentAnotherWay = 5;

// Where a run's files are, and what the program around it does for every
// run: the native program keeps them in the game's folders, the page in the
// browser's storage.
class RunPlace {
public:
    virtual ~RunPlace() = default;
    // The player's own files: the best score, the pictures. Null after
    // saying why on `errors`.
    virtual std::unique_ptr<platform::Files> playerFiles(std::ostream& errors) = 0;
    // An empty place for the files a replay writes (asked for after
    // playerFiles). Null after saying why.
    virtual std::unique_ptr<platform::Files> replayWork(const Options& options, std::ostream& errors) = 0;
    // The writer of `shots`' files, once each is known to be writable; an
    // empty one after saying why one is not.
    virtual host::ScreenshotSchedule::Writer screenshotWriter(const std::vector<Screenshot>& shots,
                                                              std::ostream& errors) = 0;
    // The game's own files, which no output of a run may write over: what
    // the game reads (the pictures, the best score, the settings) and what a
    // replay writes in its own place. None by default.
    virtual std::vector<ReadFile> gameFiles(const Options& /*options*/) { return {}; }
    // Set when a signal asks the run to stop; none where no signal comes.
    virtual const std::atomic<bool>* stopRequest() const { return nullptr; }
    // Whether every run is recorded (to be saved at any moment), not only
    // one with --record.
    virtual bool recordsEveryRun() const { return false; }
    // The run has finished: what the place made for it alone goes.
    virtual void tidyUp() {}
};

class Run final {
public:
    // From the command line's options; null (after saying why on stderr)
    // when something cannot be read or made: exit status 2. `place`
    // outlives the run.
    static std::unique_ptr<Run> open(const Options& options, RunPlace& place);

    // A run on `files` with `plan` and nothing more (no recording, no WAV):
    // the tests' and the benchmarks'. `files` outlives the run.
    explicit Run(platform::Files& files, host::RunPlan plan = {});

    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // What the host is made from.
    const host::RunPlan& plan() const { return plan_; }
    platform::Files& files() { return *files_; }
    bool replaying() const { return replayed_.has_value(); }

    // The machine stands on `host` (a clock and an input source with
    // attach(display, keyboard), and most often a timeline()), which
    // outlives the run's end; the run's recording and WAV file listen.
    template <class Host>
    Launch& start(Host& host) {
        launch_.emplace(host, *files_);
        if constexpr (requires { host.timeline(); }) timeline_ = &host.timeline();
        started();
        return *launch_;
    }
    Launch& launch() { return *launch_; }
    platform::Machine& machine() { return launch_->machine; }
    Game& game() { return launch_->game; }
    // `sink` hears the speaker until the run finishes.
    void listen(platform::SpeakerSink& sink) { launch_->listen(sink); }

    // How a run ended.
    using Ending = Launch::Ending;

    // Plays the game from its start-up to its end. Whatever else ends it (an
    // exception), the run is finished first and the exception goes on.
    Ending play();

    // The end of the run, once, however it ended: the recording written,
    // the replay's summary said, the screenshots not taken reported, the
    // speaker's listeners gone and the WAV file completed at the machine's
    // time. Returns the exit status: `ending.status`, 5 when a replay went
    // another way than its recording, or 2 when a normal run's files could
    // not be written. Called again, returns the same.
    // Memory that runs out while the recording is made is said, the rest is
    // finished all the same, and then std::bad_alloc goes on.
    int finish(Ending ending);
    bool finished() const { return finished_; }

    // The run so far as a recording (in the format of --record): a run that
    // goes on ends in it where it stands now, as if it were stopped there.
    // Empty when the run records nothing.
    std::string recording() const;
    // The line a replay ended with (empty before its end).
    const std::string& summary() const { return replayReport_.summary; }
    // How a replay went another way than its recording, a line for each
    // thing (empty before its end, and when it went the recorded way).
    const std::string& departure() const { return replayReport_.departure; }

private:
    explicit Run(RunPlace& place);
    bool prepareScript(const Options& options);
    bool prepareReplay(const Options& options);
    bool prepareRecording(const std::filesystem::path& file);
    void started();
    bool writeRecording(const formats::RunEnd& end, const formats::RunOutcome& outcome);
    // How the run ended, as a recording tells it.
    formats::RunEnd runEnd(platform::Nanos end, Ending ending) const;

    RunPlace* place_ = nullptr;
    host::RunPlan plan_;
    std::unique_ptr<platform::Files> ownFiles_;
    platform::Files* files_ = nullptr;
    std::optional<formats::RecordingHeader> replayed_;
    std::optional<KeyRecorder> recorder_;
    std::optional<std::filesystem::path> recordTo_;
    std::unique_ptr<platform::AsideFile> recordAside_;
    std::unique_ptr<formats::WavWriter> wav_;

    std::optional<Launch> launch_;
    host::RunTimeline* timeline_ = nullptr;
    bool finished_ = false;
    int status_ = 0;
    Ending ending_;
    platform::Nanos end_ = 0;
    std::optional<formats::RunOutcome> outcome_;  // once finished
    ReplayReport replayReport_;
};

}  // namespace glacius::app
