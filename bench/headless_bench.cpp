// How fast the headless host runs the game itself, as `glacius --headless`
// does: virtual seconds per real second on the machine screen waiting for a
// coin, and on the title with its tune written to a WAV file (--audio-out),
// on the disk of the temporary directory and in memory.
// Each figure is the time of a long run less the time of a short one with
// the same keys, so start-up and the intro do not count; the median of five.
// Where each run ends, the screen it shows is told by its marks
// (screen_marks.h): a figure whose runs end on another screen than the one it
// names says NOT CONFIRMED. Prints figures; asserts nothing.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/run.h"
#include "formats/wav_writer.h"
#include "host/headless/headless_host.h"
#include "platform/files.h"
#include "screen_marks.h"

namespace {

using namespace glacius;
using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;

// The screens a run's last picture shows, as screensShown names them.
std::string screensAtEnd(app::Run& run) {
    std::string names;
    for (const std::string& name : bench::screensShown(run.machine().screen().display().render(run.machine().now())))
        names += (names.empty() ? "" : " ") + name;
    return names.empty() ? "unknown" : names;
}

// Real seconds for a run from the start to `until`; `seen` gets the screen
// it ends on (told after the time is taken).
double timeRun(const std::string& keys, int until, const std::filesystem::path& wavPath, std::string& seen) {
    RunPlan plan;
    plan.startTime = {12, 34, 56};
    plan.keys = formats::parseScript(keys, "bench").keys;
    plan.until = seconds(until);
    const auto start = std::chrono::steady_clock::now();
    DirectoryFiles files(GLACIUS_PICTURE_DIR);
    app::Run run(files, std::move(plan));
    headless::HeadlessHost host(run.plan());
    run.start(host);
    std::unique_ptr<WavWriter> wav;
    if (!wavPath.empty()) {
        wav = std::make_unique<WavWriter>(wavPath);
        run.listen(*wav);
    }
    run.finish(run.play());
    if (wav) wav->finish(sampleAtOrAfter(run.machine().now()));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seen = screensAtEnd(run);
    return took;
}

// A folder of the bench's own in `parent`, removed when it goes: two benches
// run at once on one computer do not share their files.
class OwnFolder {
public:
    explicit OwnFolder(const std::filesystem::path& parent) {
        std::string pattern = (parent / "glacius-headless-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~OwnFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// `screen`: the screen both ends of the span show, as screensShown names it.
void measure(const char* what, const char* screen, const std::string& keys, int from, int to,
             const std::filesystem::path& wav, double goal) {
    std::vector<double> speeds;
    std::string wrong;
    // A new WAV file each run, as a user's run makes one: removing the last
    // one is not part of the run.
    const auto timeFresh = [&](int until) {
        if (!wav.empty()) std::filesystem::remove(wav);
        std::string seen;
        const double took = timeRun(keys, until, wav, seen);
        if (seen != screen && wrong.find("at " + std::to_string(until) + " s") == std::string::npos)
            wrong += (wrong.empty() ? "" : "; ") + ("at " + std::to_string(until) + " s it shows " + seen);
        return took;
    };
    for (int i = 0; i < 5; ++i) {
        const double shortRun = timeFresh(from);
        const double longRun = timeFresh(to);
        speeds.push_back(static_cast<double>(to - from) / std::max(longRun - shortRun, 1e-9));
    }
    std::sort(speeds.begin(), speeds.end());
    std::printf("headless: %s, %d s to %d s: %.0fx real time (goal %.0fx; runs %.0f to %.0fx)%s%s\n", what, from, to,
                speeds[2], goal, speeds.front(), speeds.back(),
                wrong.empty() ? "" : "  NOT CONFIRMED: ", wrong.c_str());
}

}  // namespace

int main() {
    // Skip the intro, start a game: the machine then waits for a coin.
    measure("the machine waiting for a coin", "machine-coin", "1.5 Space\n4 Enter\n", 10, 2010, {}, 40000);
    // Skip the intro: the title plays its tune for ever. The WAV file is
    // synced to the disk when the run ends, so the disk's own speed counts;
    // in memory (tmpfs) the figure is the game's and the renderer's alone.
    const OwnFolder onDisk(std::filesystem::temp_directory_path());
    if (onDisk.made())
        measure("the title with --audio-out", "title-music", "1.5 Space\n", 10, 310, onDisk.path() / "title.wav", 5000);
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        const OwnFolder inMemory("/dev/shm");
        if (inMemory.made())
            measure("the title with --audio-out to /dev/shm", "title-music", "1.5 Space\n", 10, 310,
                    inMemory.path() / "title.wav", 5000);
    }
    return 0;
}
