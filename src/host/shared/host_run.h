// What every host is given for a run, and how every host says that a run
// was ended from outside the game.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "formats/key_script.h"
#include "host/shared/screenshot_schedule.h"
#include "platform/time.h"

namespace glacius::platform {

struct HostOptions {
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
    // The run ends at this time (RunEnded). Without it a headless run ends
    // by itself a while after its last key or screenshot.
    std::optional<Nanos> until;
    std::vector<ScheduledScreenshot> screenshots;
    // When set (by a signal's handler, app/run_ending.h), the run ends as at
    // `until`, at the end of the time that is passing.
    const std::atomic<bool>* stop = nullptr;
};

// Thrown out of the clock when the run ends from outside the game: its end
// time came, the window was closed or a signal asked it to end. The launch
// catches it; the game's own state is left as it is.
struct RunEnded {
    bool closed = false;  // the window or the terminal, not the end time
};

}  // namespace glacius::platform
