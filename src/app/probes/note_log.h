// For the page's benchmark (bench/web_bench.mjs, bench_report.h): when each note was laid on
// the speaker's timeline, and when on the page's clock that happened; the
// benchmark times the title tune by it.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/speaker.h"

namespace glacius::app::probes {

class NoteLog final : public platform::SpeakerSink {
public:
    static constexpr std::size_t kMost = 8192;
    // `nowMs`: the page's clock, in milliseconds.
    explicit NoteLog(std::function<double()> nowMs) : nowMs_(std::move(nowMs)) {}
    void queued(const platform::SoundEntry& entry) override {
        if (entry.kind != platform::SoundEntry::Kind::Note || times.size() >= 2 * kMost) return;
        times.push_back(static_cast<double>(entry.start) / platform::kSampleRate);
        times.push_back(nowMs_());
    }
    void stoppedAt(platform::Samples) override {}
    std::vector<double> times;  // pairs: timeline seconds, page milliseconds

private:
    std::function<double()> nowMs_;
};

}  // namespace glacius::app::probes
