#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

namespace glacius::platform::headless {

namespace {

Nanos endTimeOf(const HeadlessOptions& options) {
    if (options.until) return *options.until;
    Nanos last = 0;
    for (const ScriptedKey& key : options.keys) last = std::max(last, key.at);
    for (const ScheduledScreenshot& shot : options.screenshots) last = std::max(last, shot.at);
    return last + kQuietEnd;
}

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : VirtualClock(options.startTime),
      endTime_(endTimeOf(options)),
      options_(std::move(options)),
      screenshots_(std::move(options_.screenshots)) {}

void HeadlessHost::attach(const Display& display) {
    display_ = &display;
    screenshots_.takeUpTo(now(), display_);
}

void HeadlessHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = now() + duration;
    const bool stopAsked = options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed);
    if (endTime_ <= target || stopAsked) {
        const Nanos end = endTime_ <= target ? endTime_ : target;
        screenshots_.takeUpTo(end, display_);
        setNow(std::max(now(), end));
        throw RunEndReached{};
    }
    screenshots_.takeUpTo(target, display_);
    setNow(target);
}

void HeadlessHost::deliverInput(Keyboard& keyboard, Nanos t) {
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].at <= t)
        keyboard.press(options_.keys[nextKey_++].stroke);
}

bool HeadlessHost::finish(std::ostream& report) { return screenshots_.finish(report, now()); }

}  // namespace glacius::platform::headless
