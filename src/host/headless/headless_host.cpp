/*
 * Steps a run along a virtual clock: the timeline says how far each advance gets, then screenshots
 * are taken, the clock is set and the run may end.
 */
#include "host/headless/headless_host.h"

#include <algorithm>

namespace glacius::host::headless {

HeadlessHost::HeadlessHost(const RunPlan& plan)
    : VirtualClock(plan.startTime), timeline_(plan, HostKind{false, kQuietEnd}) {}

void HeadlessHost::attach(const Display& display, Keyboard&) {
    display_ = &display;
    timeline_.takeScreenshots(now(), display_);
}

void HeadlessHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos to = timeline_.reach(now(), now() + duration);
    timeline_.takeScreenshots(to, display_);
    // Set after the screenshots, which get `to` passed explicitly.
    setNow(to);
    timeline_.endIfDue(to);
}

}  // namespace glacius::host::headless
