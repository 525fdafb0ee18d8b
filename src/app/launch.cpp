#include "app/launch.h"

#include "host/shared/run_timeline.h"

namespace glacius::app {

void Launch::listen(platform::SpeakerSink& sink) {
    machine.speaker().addSink(sink);
    sinks_.push_back(&sink);
}

void Launch::stopListening() {
    for (auto sink = sinks_.rbegin(); sink != sinks_.rend(); ++sink) machine.speaker().removeSink(**sink);
    sinks_.clear();
}

Launch::Ending Launch::play() {
    try {
        return Ending{run(game), false};
    } catch (const host::RunEnded&) {
        return Ending{game.exitStatus, true};
    }
}

}  // namespace glacius::app
