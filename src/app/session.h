// What a run starts from and what it leaves: its clock, its keys and its
// files, and with --record or --replay what they add. The headless run and
// the window run share it.
//
// --record FILE: every key the keyboard receives is kept with the machine
// time it arrived at; when the run ends, however it ends, the recording is
// written aside and renamed over FILE (files.h). The temporary file is
// created at the start, so a recording that could not be written (FILE a
// folder, a FIFO, a device) is known before anything is played.
//
// --replay FILE: the recording's clock, keys and starting high-score file;
// the run's files live in a temporary folder (or --keep-files DIR), the
// pictures are read from the current folder as always, and the player's own
// glacius.hgh is never read or written. A replay writes only files it
// made itself: a --keep-files folder that already holds something at a name
// the replay writes is refused before the replay starts.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/recorded_run.h"
#include "formats/key_script.h"
#include "host/shared/host_run.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/time.h"
#include "shell/game.h"

namespace glacius::app {

class Session final {
public:
    // Reads --keys or --replay, prepares the files, creates --record's
    // file and checks that the screenshots can be written. Null (after
    // saying why on stderr) when something cannot be read or made: exit
    // status 2.
    static std::unique_ptr<Session> open(const Options& options);

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    platform::Files& files() { return *files_; }
    bool replaying() const { return recorded_.has_value(); }
    // A replay of a run that was ended from outside: keys may come until its
    // end, as they may from a person at a keyboard.
    bool keysUntilTheEnd() const { return recorded_ && recorded_->end.stopped; }
    // The machine the run plays on; a recording listens to its keyboard.
    void attach(platform::Machine& machine);

    // The run has ended: `stopped` from outside (closed, Ctrl+C, --until), or
    // by the program itself with `status`. Writes the recording, or says how
    // the replay ended (one line on stdout). Returns the exit status: 2 when
    // the recording could not be written, else `status`.
    int finish(const Game& game, bool stopped, int status);

    // The host's part of the run: the clock, the keys (handed over: once),
    // the end time, the screenshots and the stop request.
    platform::HostOptions hostOptions(const Options& options);

    // Plays the launch's game to its end and finishes the session. Whatever
    // else ends the run (an exception), the recording is kept and the
    // exception goes on.
    int play(Launch& launch);

private:
    Session() = default;
    bool prepareRecording(const std::filesystem::path& file);
    bool prepareReplay(const Options& options);
    bool writeRecording(platform::Nanos end, bool stopped, int status);
    void tidyUp();

    platform::TimeOfDay clock_;
    std::vector<platform::ScriptedKey> keys_;
    std::optional<platform::Nanos> until_;
    std::unique_ptr<platform::Files> files_;
    platform::Machine* machine_ = nullptr;
    bool finished_ = false;

    // --record
    std::optional<std::filesystem::path> recordTo_;
    std::unique_ptr<platform::AsideFile> recordAside_;
    KeyRecorder recorder_;

    // --replay
    std::optional<platform::RecordingHeader> recorded_;
    std::filesystem::path workDirectory_;
    bool temporaryWork_ = false;
};

}  // namespace glacius::app
