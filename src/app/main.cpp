// glacius: picks a host from the command line and runs the game on it.
#ifdef _WIN32
// windows.h first: shellapi.h needs its definitions.
#include <windows.h>
//
#include <shellapi.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_folders.h"
#include "app/native_place.h"
#include "app/run.h"
#include "app/run_ending.h"
#include "app/window_run.h"
#include "host/headless/headless_host.h"

namespace {

using namespace glacius;
using glacius::app::kExitBadCommandLine;

#ifdef _WIN32

// The program is a window program: started from Explorer it opens no
// console. Started from a console it takes that one, so that what it prints
// (the help, --where, --headless's messages) shows there and the console's
// Ctrl+C and Ctrl+Break reach it (run_ending.cpp); a stream already
// redirected to a file or a pipe stays as it is.
void useParentConsole() {
    const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE given[3];
    bool redirected[3];
    for (int i = 0; i < 3; ++i) {
        given[i] = ::GetStdHandle(kinds[i]);
        redirected[i] =
            given[i] != nullptr && given[i] != INVALID_HANDLE_VALUE && ::GetFileType(given[i]) != FILE_TYPE_UNKNOWN;
    }
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    for (int i = 0; i < 3; ++i)
        if (redirected[i]) ::SetStdHandle(kinds[i], given[i]);
    FILE* reopened = nullptr;
    if (!redirected[0]) ::freopen_s(&reopened, "CONIN$", "r", stdin);
    if (!redirected[1]) ::freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (!redirected[2]) ::freopen_s(&reopened, "CONOUT$", "w", stderr);
    ::SetConsoleOutputCP(CP_UTF8);  // the messages are UTF-8
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
}

// The arguments as the system has them, UTF-16, in UTF-8.
std::vector<std::string> commandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) {
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

#else

// A standard descriptor closed at the start (as a desktop launcher or a
// daemon may start the program) is opened on the null device: otherwise the
// first file the run opens takes its number, and the program's own messages
// land inside that file.
void keepStandardDescriptorsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, as those below it are open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

#endif

// What a run wrote on stdout (the help, the folders, a replay's last line)
// reached it, else a message and status 2, as for any file that cannot be
// written: a full device, a closed file. `status` otherwise.
int checkedOutput(int status) {
    std::cout.flush();
    if (std::cout) return status;
    // The stream keeps no reason; a write's own error is still in errno
    // unless something else has set it since.
    const int error = errno;
    const bool writeError = error == ENOSPC || error == EIO || error == EPIPE || error == EBADF ||
#ifdef EDQUOT
                            error == EDQUOT ||
#endif
                            error == EFBIG;
    std::cerr << "glacius: cannot write to standard output"
              << (writeError ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return status == 0 ? kExitBadCommandLine : status;
}

int runHeadless(const app::Options& options) {
    app::NativePlace place;
    const std::unique_ptr<app::Run> run = app::Run::open(options, place);
    if (!run) return kExitBadCommandLine;
    host::headless::HeadlessHost host(run->plan());
    run->start(host);
    // Stopped at --until: on the internal-error screen, or in the program's
    // end after a spent trap, the status says so still.
    return run->finish(run->play());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    useParentConsole();
    const std::vector<std::string> arguments = commandLineArguments();
#else
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    keepStandardDescriptorsOpen();
    // A file-size limit (ulimit -f) refuses a write with EFBIG, as a full
    // disk refuses one with ENOSPC: the write fails, says so and keeps the
    // old file, and the run goes on. Without this the limit's signal would
    // end the program at once, its files half-written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    app::Options options;
    try {
        options = app::parseCommandLine(arguments);
    } catch (const app::CommandLineError& e) {
        std::cerr << "glacius: " << e.what() << "\nTry 'glacius --help'.\n";
        return kExitBadCommandLine;
    }
    if (options.help) {
        std::cout << app::kUsage;
        return checkedOutput(0);
    }
    if (options.version) {
        std::cout << app::kVersion << "\n";
        return checkedOutput(0);
    }
    if (options.where) return checkedOutput(app::showGameFolders(std::cout, std::cerr));
    // However the run ends, it ends through one path (run_ending.h).
    const app::RunEnding ending;
    int status = 0;
    try {
        status = app::runsHeadless(options) ? runHeadless(options) : app::runWindowed(options);
    } catch (const std::bad_alloc&) {
        // The run has finished on the way here (Run::play): what it writes
        // is written, and every temporary file and folder is gone.
        std::cerr << "glacius: out of memory: the run ends\n";
        status = app::kExitOutOfMemory;
    }
    return app::RunEnding::exitStatus(checkedOutput(status));
}
