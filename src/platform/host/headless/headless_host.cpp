#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

namespace glacius::platform::headless {

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : VirtualClock(options.startTime), options_(std::move(options)), screenshots_(std::move(options_.screenshots)) {}

void HeadlessHost::attach(const Display& display) {
    display_ = &display;
    screenshots_.takeUpTo(now(), display_);
}

void HeadlessHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = now() + duration;
    if (options_.until && *options_.until <= target) {
        screenshots_.takeUpTo(*options_.until, display_);
        setNow(std::max(now(), *options_.until));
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
