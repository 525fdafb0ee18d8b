// Runs the real glacius binary as a user would, in a folder of its own, and
// reads back what it wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace glacius::testing {

struct BinaryRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A signal sent to the running program that much real time after its start:
// SIGINT for Ctrl+C, SIGSTOP and SIGCONT for a stalled computer. With `once`,
// not before that file (in the run's folder) exists either: so the signal
// surely lands while the run is under way.
struct TimedSignal {
    std::chrono::milliseconds after;
    int signal;
    std::filesystem::path once{};
};

// A limit the program starts under, as `ulimit` sets it: RLIMIT_FSIZE
// (`ulimit -f`), RLIMIT_AS (`ulimit -v`), in bytes.
struct ResourceLimit {
    int resource;
    std::uint64_t bytes;
};

// Runs GLACIUS_BINARY with `arguments` in `directory`, with `environment`
// added to the test's own, sending it `signals` on the way. A run that has
// not ended after two minutes is killed (status 128 + 9). `closedStdout`:
// its standard output is a pipe that nobody reads, as in `glacius | true`.
// `limits`: it starts under them, with every signal as a shell leaves it.
inline BinaryRun runGlacius(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, std::string>>& environment = {},
                            std::vector<TimedSignal> signals = {}, bool closedStdout = false,
                            const std::vector<ResourceLimit>& limits = {}) {
    const std::filesystem::path out = directory / ".stdout";
    const std::filesystem::path err = directory / ".stderr";
    std::vector<std::string> words{GLACIUS_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) ::_exit(126);
        ::dup2(o, 1);
        ::dup2(e, 2);
        int pipeEnds[2];
        if (closedStdout && (::pipe(pipeEnds) != 0 || ::close(pipeEnds[0]) != 0 || ::dup2(pipeEnds[1], 1) < 0))
            ::_exit(126);
        // The player's own game folder and settings stay out of it.
        ::setenv("XDG_DATA_HOME", (directory / ".data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (directory / ".config").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (directory / ".pictures").c_str(), 1);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        ::signal(SIGXFSZ, SIG_DFL);
        for (const ResourceLimit& limit : limits) {
            const rlimit value{static_cast<rlim_t>(limit.bytes), static_cast<rlim_t>(limit.bytes)};
            if (::setrlimit(limit.resource, &value) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    BinaryRun run;
    if (child < 0) return run;
    // A run that hangs is killed after two minutes.
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        while (sent < signals.size() && elapsed >= signals[sent].after &&
               (signals[sent].once.empty() || std::filesystem::exists(directory / signals[sent].once)))
            ::kill(child, signals[sent++].signal);
        if (elapsed > std::chrono::minutes(2)) ::kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = fileText(out);
    run.err = fileText(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

// A WAV file whose header tells its own size: one that was completed.
inline bool isCompleteWav(const std::filesystem::path& file) {
    const std::string wav = fileText(file);
    const auto at = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(wav[offset + i]);
        return value;
    };
    return wav.size() > 44 && wav.compare(0, 4, "RIFF") == 0 && at(4) == wav.size() - 8 && at(40) == wav.size() - 44;
}

// SDL's drivers for a window without a display: no picture, no sound card.
inline std::vector<std::pair<std::string, std::string>> headlessSdl() {
    return {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "dummy"}};
}

// The `end SECONDS ...` line of a recording, as its seconds.
inline std::string recordedEnd(const std::string& recording) {
    const std::size_t at = recording.rfind("\nend ");
    if (at == std::string::npos) return {};
    std::istringstream line(recording.substr(at + 5));
    std::string seconds;
    line >> seconds;
    return seconds;
}

}  // namespace glacius::testing
