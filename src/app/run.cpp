/*
 * Opens a run from its options, plays it and shuts it down in one place. open() builds the plan in
 * steps: prepareScript() or prepareReplay() settles files_, the start time and the keys, and the
 * recorder is made afterwards from the time and files they chose. The machine comes into launch_
 * through start(), which has to precede play(). finish() works with or without a launch_; it takes
 * the machine's time once into end_, and the recording, the replay report and the WAV file share
 * that value, so they agree on when the run ended.
 */
#include "app/run.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>
#include <span>
#include <utility>

#include "app/key_files.h"
#include "hiscore/high_score_file.h"
#include "platform/failure.h"
#include "platform/quoting.h"

namespace glacius::app {

namespace {

using formats::StartingFile;

// The local time of day now (the game reads it once, at start-up).
platform::TimeOfDay timeOfDayNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order: the result first here, the time
    // first in localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return platform::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

Run::Run(RunPlace& place) : place_(&place) {}

// place_ stays null on this path, so finish() and the destructor have nothing to tidy up.
Run::Run(platform::Files& files, host::RunPlan plan) : plan_(std::move(plan)), files_(&files) {}

// The keyboard holds a plain pointer to recorder_, a member of this run, so it is taken back
// before the members go. An unfinished run, including one that open() gave up on halfway, still
// has its place tidied here; after finish() that is already done and is not repeated.
Run::~Run() {
    if (launch_) launch_->machine.keyboard().setListener(nullptr);
    if (place_ != nullptr && !finished_) place_->tidyUp();
}

std::unique_ptr<Run> Run::open(const Options& options, RunPlace& place) {
    std::unique_ptr<Run> run(new Run(place));
    host::RunPlan& plan = run->plan_;
    if (!outputsStandApart(options, place.gameFiles(options), std::cerr)) return nullptr;
    if (!options.screenshots.empty()) {
        plan.writeScreenshot = place.screenshotWriter(options.screenshots, std::cerr);
        if (!plan.writeScreenshot) return nullptr;
        for (const Screenshot& shot : options.screenshots) plan.screenshots.push_back({shot.at, shot.file});
    }
    plan.stop = place.stopRequest();
    if (options.replay ? !run->prepareReplay(options) : !run->prepareScript(options)) return nullptr;
    // This has to follow prepareScript() or prepareReplay(), which set the start time and files_.
    // A replay gets a recorder only when the place records every run, and then it reads the
    // replay's high-score file, not the player's.
    if ((options.record && !options.replay) || place.recordsEveryRun()) {
        try {
            run->recorder_.emplace(plan.startTime, *run->files_);
        } catch (const UnrecordableStart& e) {
            // Asked for, the recording is refused before anything is played;
            // the page, which records every run in case it is saved, plays
            // this one unrecorded.
            std::cerr << "glacius: cannot record this run: " << e.what() << "\n";
            if (options.record && !options.replay) return nullptr;
        }
    }
    // With --record a missing recorder has already returned null above, so recordTo_ is never set
    // without a recorder_; writeRecording() relies on that.
    if (!options.replay && options.record && !run->prepareRecording(*options.record)) return nullptr;
    if (options.audioOut) {
        try {
            run->wav_ = std::make_unique<formats::WavWriter>(*options.audioOut);
        } catch (const formats::WavError& e) {
            std::cerr << "glacius: " << e.what() << "\n";
            return nullptr;
        }
    }
    return run;
}

bool Run::prepareScript(const Options& options) {
    ownFiles_ = place_->playerFiles(std::cerr);
    if (!ownFiles_) return false;
    files_ = ownFiles_.get();
    std::optional<platform::TimeOfDay> scriptClock;
    if (options.keys) {
        std::optional<formats::KeyScript> script = readKeyScript(*options.keys);
        if (!script) return false;
        if (script->recording) {
            std::cerr << "glacius: " << platform::quotedPath(*options.keys)
                      << " is a recording: replay it with --replay\n";
            return false;
        }
        plan_.keys = std::move(script->keys);
        scriptClock = script->clock;
    }
    // The command line's clock wins over the script's, and the script's over the present time:
    // with 12:00:00 in the options and 09:30:00 in the script the run starts at 12:00:00.
    plan_.startTime = options.clock.value_or(scriptClock.value_or(timeOfDayNow()));
    plan_.until = options.until;
    return true;
}

bool Run::prepareReplay(const Options& options) {
    const std::filesystem::path& file = *options.replay;
    // These are the limits writeRecording() holds a new recording to, so whatever it commits is
    // within what is accepted here.
    std::optional<formats::KeyScript> script = readKeyScript(file, "the recording", kRecordingLimits);
    // Passing checkRecording() means the script has a recording header, which the lines below use
    // without testing again.
    if (!script || !checkRecording(*script, file)) return false;
    replayed_ = std::move(script->recording);
    plan_.startTime = replayed_->clock;
    plan_.keys = std::move(script->keys);
    plan_.until = replayUntil(*replayed_, options.until);
    plan_.replay = true;
    // A replay of a run ended from outside: keys may come until its end, as
    // they may from a person at a keyboard.
    plan_.keysUntilTheEnd = replayed_->end.stopped;

    // The player's files are asked for before the replay's place, the order RunPlace lays down.
    std::unique_ptr<platform::Files> usual = place_->playerFiles(std::cerr);
    if (!usual) return false;
    std::unique_ptr<platform::Files> work = place_->replayWork(options, std::cerr);
    if (!work) return false;
    const StartingFile& start = replayed_->highScoreFile;
    // In the other states nothing is written to the work place; `start` goes on to ReplayFiles,
    // which makes an unreadable file fail to open as it did then.
    if (start.state == StartingFile::State::Present) {
        try {
            work->writeWhole(kHighScoreFile, start.bytes);
        } catch (const platform::Failure& failure) {
            std::cerr << "glacius: cannot set up the replay's " << kHighScoreFile << ": " << failure.what() << "\n";
            return false;
        }
    }
    ownFiles_ = std::make_unique<ReplayFiles>(std::move(usual), std::move(work), start);
    files_ = ownFiles_.get();
    return true;
}

bool Run::prepareRecording(const std::filesystem::path& file) {
    // Created now, so that a recording that cannot be written is known
    // before the run; filled and renamed over it at the end.
    try {
        recordAside_ = std::make_unique<platform::AsideFile>(file);
    } catch (const platform::FileFailure& e) {
        std::cerr << "glacius: cannot write the recording " << platform::quotedPath(file) << ": " << e.reason() << "\n";
        return false;
    }
    // Set only once the temporary file exists, since finish() takes it as the sign that there is a
    // recording to write.
    recordTo_ = file;
    return true;
}

void Run::started() {
    if (recorder_) launch_->machine.keyboard().setListener(&*recorder_);
    if (wav_) launch_->listen(*wav_);
}

Run::Ending Run::play() {
    try {
        return launch_->play();
    } catch (...) {
        // An exception counts as a stop from outside: the recording ends at the time reached, with
        // the status the game had by then. On a normal return finish() is left to the caller.
        finish(Ending{launch_->game.exitStatus, true});
        throw;
    }
}

// finished_ is set before any work, so a second call does none of it again and returns the stored
// status.
int Run::finish(Ending ending) {
    if (finished_) return status_;
    finished_ = true;
    ending_ = ending;
    int status = ending.status;
    end_ = launch_ ? launch_->machine.now() : 0;
    // A recording too large for the memory left is lost, but nothing else:
    // the WAV file is still completed and the temporaries removed.
    std::exception_ptr outOfMemory;
    try {
        outcome_ = launch_ ? runOutcome(launch_->game, end_, ending.status) : unbegunOutcome();
        if (recordTo_ && !writeRecording(runEnd(end_, ending), *outcome_)) status = kExitBadCommandLine;
        if (replayed_ && launch_) {
            replayReport_ = reportReplay(launch_->game, *replayed_, runEnd(end_, ending), *outcome_);
            // The later steps change the status only when it is still kExitNormal: a replay that
            // went astray and then fails to complete its WAV file still returns 5, not 2.
            if (!replayReport_.departure.empty()) status = kExitWentAnotherWay;
        }
    } catch (const std::bad_alloc&) {
        std::cerr << "glacius: " << (recordTo_ ? "cannot write the recording " + recordTo_->string() : "the replay")
                  << ": out of memory\n";
        outOfMemory = std::current_exception();
    }
    if (launch_) launch_->machine.keyboard().setListener(nullptr);
    if (place_ != nullptr) place_->tidyUp();
    // The timeline's finish() stands before the status test so that it runs, and reports, even
    // when the status is already not normal.
    if (timeline_ != nullptr && !timeline_->finish(std::cerr, end_) && status == kExitNormal)
        status = kExitBadCommandLine;
    // The speaker's listeners go before the WAV file is completed, as wav_ is one of them.
    if (launch_) launch_->stopListening();
    if (wav_) {
        try {
            wav_->finish(platform::sampleAtOrAfter(end_));
            if (!wav_->notice().empty()) std::cerr << "glacius: " << wav_->notice() << "\n";
        } catch (const formats::WavError& e) {
            std::cerr << "glacius: " << e.what() << "\n";
            if (status == kExitNormal) status = kExitBadCommandLine;
        }
    }
    // Stored before the rethrow, so that a call made after std::bad_alloc still gets the right
    // status.
    status_ = status;
    if (outOfMemory) std::rethrow_exception(outOfMemory);
    return status;
}

// A stopped run has no exit status of its own, so 0 stands here and the status it had goes into
// the outcome: stopped at status 3, the end says 0 and the outcome 3.
formats::RunEnd Run::runEnd(platform::Nanos end, Ending ending) const {
    return formats::RunEnd{end, ending.stopped, ending.stopped ? 0 : ending.status};
}

bool Run::writeRecording(const formats::RunEnd& end, const formats::RunOutcome& outcome) {
    // Taken out of the member so that the temporary file is let go on every way out of this
    // function.
    const std::unique_ptr<platform::AsideFile> aside = std::move(recordAside_);
    // Written as it is made, so that a long recording never stands whole in
    // memory; one longer than a replay reads is not committed.
    std::size_t bytes = 0;
    std::size_t lines = 0;
    try {
        recorder_->write(end, outcome, [&](std::string_view piece) {
            // The totals grow before the test and never shrink, so after the first piece that goes
            // over, no later one is written. With a limit of 100 bytes, pieces of 60, 50 and 10
            // make totals of 60, 110 and 120, and only the first is written.
            bytes += piece.size();
            lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
            if (bytes <= kRecordingLimits.bytes && lines <= kRecordingLimits.lines)
                aside->write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        });
        if (bytes > kRecordingLimits.bytes || lines > kRecordingLimits.lines) {
            // Shifting by 20 divides by 1048576, which turns bytes into whole MiB: 67108864 would
            // print as 64.
            std::cerr << "glacius: cannot write the recording " << recordTo_->string() << ": its " << recorder_->keys()
                      << " keys are more than a replay reads (" << (kRecordingLimits.bytes >> 20) << " MiB, "
                      << kRecordingLimits.lines << " lines)\n";
            return false;
        }
        // A notice from commit() is passed on but does not count as a failure; only an exception
        // does.
        if (const std::optional<std::string> notice = aside->commit()) std::cerr << "glacius: " << *notice << "\n";
    } catch (const platform::FileFailure& e) {
        std::cerr << "glacius: cannot write the recording " << platform::quotedPath(*recordTo_) << ": " << e.reason()
                  << "\n";
        return false;
    }
    return true;
}

std::string Run::recording() const {
    if (!recorder_) return {};
    // outcome_ can be missing after finish() if memory ran out while it was being made; the run is
    // then described from the machine as it stands, below.
    if (finished_ && outcome_) return recorder_->text(runEnd(end_, ending_), *outcome_);
    // Before the machine exists the run counts as stopped at time 0, with no keys played.
    if (!launch_) return recorder_->text(formats::RunEnd{0, true, 0}, unbegunOutcome());
    // Stopped now, with the status the game has now.
    const platform::Nanos now = launch_->machine.now();
    return recorder_->text(formats::RunEnd{now, true, 0}, runOutcome(launch_->game, now, launch_->game.exitStatus));
}

}  // namespace glacius::app
