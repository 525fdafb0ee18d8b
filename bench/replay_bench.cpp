// How fast a recorded ten-minute session replays, and how large its
// recording is. Plays ten virtual minutes headless from a key script of
// games (turns of every kind, the sound switched on and off, a new best
// score and its name), records them with --record, then times --replay of
// the recording (median of three runs of the real binary). Prints virtual
// seconds per real second and the recording's size; asserts nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSessionSeconds = 600;

// A session: the intro skipped, then games of turns every six seconds, each
// game ended with Esc after a dozen turns, its name typed.
std::string sessionScript() {
    const char* const turns[] = {
        "0 Space\n1 Up\n2 Space\n",                                         // take the points
        "0 Space\n1 Space\n2 Space\n3 Down\n3.5 Right\n4 Down\n5 Space\n",  // hold two reels
        "0 Space\n1 Space\n2 Up\n3 Space\n4 Right\n5 Space\n",              // gamble
    };
    std::ostringstream script;
    script << "1.5 Space\n";
    double at = 4.0;
    int turn = 0;
    while (at < kSessionSeconds - 40) {
        script << at << " Enter\n";
        at += 2.0;
        for (int t = 0; t < 12; ++t, ++turn, at += 6.0) {
            std::istringstream keys(turns[turn % 3]);
            double offset = 0;
            std::string key;
            while (keys >> offset >> key) script << at + offset << " " << key << "\n";
            if (turn % 7 == 3) script << at + 5.5 << " F10\n";
        }
        script << at << " Esc\n" << at + 4 << " Space\n";
        at += 10.0;
        for (const char* letter : {"a", "b", "c"}) script << (at += 1.0) << " " << letter << "\n";
        at += 4.0;
    }
    return script.str();
}

int run(const fs::path& directory, const std::string& arguments) {
    const std::string command =
        "cd '" + directory.string() + "' && '" GLACIUS_BINARY "' " + arguments + " >>replay.out";
    return std::system(command.c_str());
}

}  // namespace

int main() {
    const fs::path directory = fs::temp_directory_path() / ("glacius-replay-bench-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    for (const auto& entry : fs::directory_iterator(GLACIUS_PICTURE_DIR))
        if (entry.path().extension() == ".pix") fs::copy_file(entry.path(), directory / entry.path().filename());
    std::ofstream(directory / "session.keys") << sessionScript();

    int status = run(directory, "--headless --clock 21:07:43 --keys session.keys --until " +
                                    std::to_string(kSessionSeconds) + " --record session.rec");
    if (status != 0) {
        std::fprintf(stderr, "replay bench: the session could not be recorded (%d)\n", status);
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < 3 && status == 0; ++i) {
        const auto start = std::chrono::steady_clock::now();
        status = run(directory, "--replay session.rec");
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (status != 0) {
        std::fprintf(stderr, "replay bench: the replay failed (%d)\n", status);
        return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    const double real = seconds[1];
    std::ifstream recording(directory / "session.rec");
    int keys = 0;
    for (std::string line; std::getline(recording, line);) keys += !line.empty() && line[0] >= '0' && line[0] <= '9';
    std::printf("replay: a %d s session (%d keys) replays in %.3f real s: %.0f virtual s per real s (median of 3)\n",
                kSessionSeconds, keys, real, kSessionSeconds / real);
    std::ifstream out(directory / "replay.out");
    std::string last;
    for (std::string line; std::getline(out, line);) last = line;
    std::printf("replay: it ends with %s\n", last.c_str());
    std::printf("replay: its recording is %ju bytes\n",
                static_cast<std::uintmax_t>(fs::file_size(directory / "session.rec")));
    fs::remove_all(directory);
    return 0;
}
