/*
 * Turns a plan and a kind of host into a run's timeline, and ends the run by throwing.
 */
#include "host/shared/run_timeline.h"

#include <algorithm>

namespace glacius::host {

namespace {

std::optional<Nanos> endOf(const RunPlan& plan, HostKind kind) {
    if (plan.until) return plan.until;
    if (kind.personAtTheKeys || !kind.quietEnd) return std::nullopt;
    Nanos last = 0;
    for (const ScriptedKey& key : plan.keys) last = std::max(last, key.at);
    for (const ScheduledScreenshot& shot : plan.screenshots) last = std::max(last, shot.at);
    // Keys at 2 s and 5 s, a shot at 7 s and a quietEnd of 3 s end the run at 10 s; with no keys
    // or shots it ends at 3 s.
    return last + *kind.quietEnd;
}

}  // namespace

RunTimeline::RunTimeline(const RunPlan& plan, HostKind kind)
    : startTime_(plan.startTime),
      replay_(plan.replay),
      end_(endOf(plan, kind)),
      stop_(plan.stop),
      keys_(plan.keys, plan.keysUntilTheEnd || (kind.personAtTheKeys && !plan.replay)),
      screenshots_(plan.screenshots, plan.writeScreenshot) {}

void RunTimeline::end() { throw RunEnded{}; }

}  // namespace glacius::host
