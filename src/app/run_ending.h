// How a run of glacius ends. Whatever ends it, it ends one way: the host
// stops the game at the boundary of an operation (as at --until), the
// recording is written, the WAV capture completed, every temporary file and
// folder removed, and the program exits with its status:
//
//   the game ends by itself (its quit dialog)          0
//   --until, or the window closed                      0
//   ... on the internal-error screen                   1
//   SIGHUP, SIGINT (Ctrl+C), SIGQUIT, SIGTERM          128 + N: 129, 130, 131, 143
//   a closed pipe (SIGPIPE: `glacius ... | head`)      141
//   on Windows, the console's events, as the signals
//   a shell there would send: Ctrl+C                   130
//   Ctrl+Break                                         131
//   the console closed, log-off, shutdown              129, as a hangup
//   (a window started with no console learns of a
//   log-off or a shutdown through its window: 129)
//   the display gone (its connection broke)            129, as a hangup
//   a bad command line, a file that cannot be read
//   or written (a recording, a WAV, a screenshot,
//   standard output; a full disk, a file-size limit)   2
//   an error after the error trap was already used     3
//   the memory ran out (std::bad_alloc)                4
//   a replay that went another way than its recording  5
//
// A signal's handler only notes that it came; the host sees the note at its
// next operation. (While the window is being opened, which may wait without
// end for a display or a window manager that does not answer, a watch of
// the window run's ends the run in the note's stead.) A signal outranks every other status: the shell that sent
// it learns that it was obeyed.
#pragma once

#include <atomic>

namespace glacius::app {

// The statuses of the console's events on Windows.
inline constexpr int kStatusCtrlC = 130;
inline constexpr int kStatusCtrlBreak = 131;
inline constexpr int kStatusConsoleGone = 129;

class RunEnding {
public:
    // Takes the signals above (on Windows, the console's events) for as
    // long as it lives (one at a time).
    RunEnding();
    ~RunEnding();
    RunEnding(const RunEnding&) = delete;
    RunEnding& operator=(const RunEnding&) = delete;

    // Set once a signal has asked the run to end; the hosts look at it at
    // every operation.
    static const std::atomic<bool>* stopRequest();

    // The status to exit with: 128 + the first signal that came, or
    // `status` when none did.
    static int exitStatus(int status);
};

}  // namespace glacius::app
