// For the window benchmark (bench/window_bench.sh, bench_report.h): audio latency, end to
// end. Each tone or note that starts as soon as it is asked for is
// timestamped at the game's clock when the game asks for it, and again when
// the buffer that holds its first sample is handed to the audio device. The
// difference, and the place of that sample in the buffer added to it (when a
// device that plays each buffer as it gets it plays the sample), are what
// the player hears late, less what the device itself adds after the
// hand-over.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

#include "host/sdl/audio_device.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace glacius::app::probes {

class LatencyProbe final : public platform::SpeakerSink {
public:
    // Listens to `audio`'s hand-overs until it goes; `gameClock` is the
    // game's clock as the audio thread sees it.
    LatencyProbe(const platform::Machine& machine, host::sdl::AudioDevice& audio,
                 std::function<platform::Nanos()> gameClock);
    ~LatencyProbe() override;
    LatencyProbe(const LatencyProbe&) = delete;
    LatencyProbe& operator=(const LatencyProbe&) = delete;

    void queued(const platform::SoundEntry& entry) override;
    void stoppedAt(platform::Samples) override {}

    // One line of figures.
    void report(std::ostream& out);

private:
    // On the audio thread.
    void handedOver(platform::Samples first, platform::Samples end);

    struct Asked {
        platform::Samples start;
        platform::Nanos at;
    };
    const platform::Machine& machine_;
    host::sdl::AudioDevice& audio_;
    std::function<platform::Nanos()> gameClock_;
    std::mutex mutex_;
    std::deque<Asked> asked_;
    std::vector<platform::Nanos> latencies_;
    std::vector<platform::Nanos> played_;
    long long lost_ = 0;
};

}  // namespace glacius::app::probes
