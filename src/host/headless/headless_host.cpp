#include "host/headless/headless_host.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace glacius::platform::headless {

namespace {

Nanos endTimeOf(const HostOptions& options) {
    if (options.until) return *options.until;
    Nanos last = 0;
    for (const ScriptedKey& key : options.keys) last = std::max(last, key.at);
    for (const ScheduledScreenshot& shot : options.screenshots) last = std::max(last, shot.at);
    return last + kQuietEnd;
}

}  // namespace

HeadlessHost::HeadlessHost(HostOptions options)
    : VirtualClock(options.startTime),
      endTime_(endTimeOf(options)),
      stop_(options.stop),
      keys_(std::move(options.keys), keysAfterTheLast(options, false)),
      screenshots_(std::move(options.screenshots)) {}

void HeadlessHost::attach(const Display& display, Keyboard&) {
    display_ = &display;
    screenshots_.takeUpTo(now(), display_);
}

void HeadlessHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = now() + duration;
    const bool stopAsked = stop_ != nullptr && stop_->load(std::memory_order_relaxed);
    if (endTime_ <= target || stopAsked) {
        const Nanos end = endTime_ <= target ? endTime_ : target;
        screenshots_.takeUpTo(end, display_);
        setNow(std::max(now(), end));
        throw RunEnded{};
    }
    screenshots_.takeUpTo(target, display_);
    setNow(target);
}

void HeadlessHost::deliverInput(Keyboard& keyboard, Nanos t) { keys_.pressDue(keyboard, t); }

bool HeadlessHost::finish(std::ostream& report) { return screenshots_.finish(report, now()); }

}  // namespace glacius::platform::headless
