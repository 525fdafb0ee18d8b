#include "app/run_ending.h"

#ifdef _WIN32

#include <windows.h>

namespace glacius::app {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> firstStatus{0};

BOOL WINAPI noteConsoleEvent(DWORD event) {
    int status = 0;
    switch (event) {
        case CTRL_C_EVENT: status = kStatusCtrlC; break;
        case CTRL_BREAK_EVENT: status = kStatusCtrlBreak; break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: status = kStatusConsoleGone; break;
        default: return FALSE;
    }
    int none = 0;
    firstStatus.compare_exchange_strong(none, status, std::memory_order_relaxed);
    stopRequested.store(true, std::memory_order_relaxed);
    // Ctrl+C and Ctrl+Break are handled: the run ends at its next operation.
    // After the others the system ends the process as soon as this returns
    // (or after a few seconds): so this never returns, and the run ends and
    // the program exits, with its status, in the meantime.
    if (status == kStatusConsoleGone) ::Sleep(INFINITE);
    return TRUE;
}

}  // namespace

RunEnding::RunEnding() {
    stopRequested.store(false);
    firstStatus.store(0);
    ::SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

RunEnding::~RunEnding() { ::SetConsoleCtrlHandler(noteConsoleEvent, FALSE); }

const std::atomic<bool>* RunEnding::stopRequest() { return &stopRequested; }

int RunEnding::exitStatus(int status) {
    const int ending = firstStatus.load(std::memory_order_relaxed);
    return ending != 0 ? ending : status;
}

}  // namespace glacius::app

#else

#include <csignal>
#include <iterator>

namespace glacius::app {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

std::atomic<bool> stopRequested{false};
std::atomic<int> firstSignal{0};
struct sigaction former[std::size(kEndingSignals)];

extern "C" void noteSignal(int number) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, number, std::memory_order_relaxed);
    stopRequested.store(true, std::memory_order_relaxed);
}

}  // namespace

RunEnding::RunEnding() {
    stopRequested.store(false);
    firstSignal.store(0);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // A write or a wait that a signal interrupts goes on: the run ends at
    // its next operation, not in the middle of a system call.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &action, &former[i]);
}

RunEnding::~RunEnding() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &former[i], nullptr);
}

const std::atomic<bool>* RunEnding::stopRequest() { return &stopRequested; }

int RunEnding::exitStatus(int status) {
    const int signal = firstSignal.load(std::memory_order_relaxed);
    return signal != 0 ? 128 + signal : status;
}

}  // namespace glacius::app

#endif
