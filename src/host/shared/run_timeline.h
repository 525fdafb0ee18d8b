// A run as every host sees it: the plan it is given (the time of day it
// starts at, its scripted or recorded keys, its end, its screenshots, the
// signal that may stop it) and the timeline a host keeps of it as machine
// time passes. The one way a host ends a run is the timeline's: it throws
// RunEnded, which the run catches once, at the game's top.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "formats/key_script.h"
#include "host/shared/key_feed.h"
#include "host/shared/screenshot_schedule.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/time.h"

namespace glacius::host {

using namespace platform;
using namespace formats;

// Thrown out of the clock when the run ends from outside the game: its end
// time came, the window was closed or a signal asked it to end. The run
// catches it; the game's own state is left as it is.
struct RunEnded {};

// What a run's host is given. A plain value: the run keeps its own, and a
// host makes its timeline from it without taking anything away.
struct RunPlan {
    TimeOfDay startTime;
    // Scripted or recorded keys, at machine time, in order: pressed into the
    // keyboard as they fall due, the same way in every host (key_feed.h).
    std::vector<ScriptedKey> keys;
    // A replay: only `keys` reach the game; keys typed in the window or the
    // page do not (the host's own hotkeys and closing the window still work).
    bool replay = false;
    // A replay of a run that was ended from outside: as from a person at a
    // keyboard, a key may come until the end, after the last one too.
    bool keysUntilTheEnd = false;
    // The run ends at this time. Without it a host where nobody types ends
    // the run by itself a while after its last key or screenshot.
    std::optional<Nanos> until;
    std::vector<ScheduledScreenshot> screenshots;
    // Writes a screenshot's picture to its file.
    ScreenshotSchedule::Writer writeScreenshot;
    // When set (by a signal's handler), the run ends as at `until`, at the
    // end of the time that is passing.
    const std::atomic<bool>* stop = nullptr;
};

// What kind of host keeps the timeline.
struct HostKind {
    // A person may type keys (the window, the page): one may come after the
    // last scripted key, but in a replay.
    bool personAtTheKeys = false;
    // Without an end time, nor a person, the run ends by itself this long
    // after its last scripted key or screenshot.
    std::optional<Nanos> quietEnd;
};

class RunTimeline {
public:
    RunTimeline(const RunPlan& plan, HostKind kind);

    TimeOfDay startTime() const { return startTime_; }
    // The time of day at machine time `t`.
    TimeOfDay timeOfDay(Nanos t) const { return addToTimeOfDay(startTime_, t); }
    bool replay() const { return replay_; }
    KeyFeed& keys() { return keys_; }
    const KeyFeed& keys() const { return keys_; }

    // The time a host's clock at `now` reaches when asked to pass to
    // `target`: the end time if the run ends on the way (never before `now`).
    Nanos reach(Nanos now, Nanos target) const { return std::max(now, endTimeBy(target) ? *end_ : target); }
    // Whether the run's end time has come by `t`.
    bool endTimeBy(Nanos t) const { return end_ && *end_ <= t; }
    // Whether the run ends once the machine's time has reached `t`: its end
    // time has come, or a signal asked it to stop.
    bool endsAt(Nanos t) const { return endTimeBy(t) || (stop_ != nullptr && stop_->load(std::memory_order_relaxed)); }
    std::optional<Nanos> endTime() const { return end_; }

    // Writes every screenshot due by `t` from `display` (none without one).
    void takeScreenshots(Nanos t, const Display* display) { screenshots_.takeUpTo(t, display); }

    // Ends the run if it ends at `t` (see endsAt).
    void endIfDue(Nanos t) const {
        if (endsAt(t)) end();
    }
    // Ends the run now, from outside the game: the one way a host does.
    [[noreturn]] static void end();

    // At the end of the run (at `t`): says which screenshots could not be
    // written or were not taken; false if any.
    bool finish(std::ostream& report, Nanos t) { return screenshots_.finish(report, t); }

private:
    TimeOfDay startTime_;
    bool replay_;
    std::optional<Nanos> end_;
    const std::atomic<bool>* stop_;
    KeyFeed keys_;
    ScreenshotSchedule screenshots_;
};

}  // namespace glacius::host
