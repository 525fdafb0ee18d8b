// The wiring inside a run (run.h): the machine stands on the host (its clock
// and its keys) with the run's files; the host shows the machine's display
// and feeds its keyboard; the speaker's listeners (the audio device, the WAV
// file, a measurement) hear it until they are let go; the game plays until
// it ends by itself or the host ends the run from outside (RunEnded).
#pragma once

#include <vector>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "shell/game.h"

namespace glacius::app {

class Launch {
public:
    // `host` is a clock and an input source with attach(display, keyboard).
    template <class Host>
    Launch(Host& host, platform::Files& files) : machine(host, host, files), game(machine) {
        host.attach(machine.screen().display(), machine.keyboard());
    }
    ~Launch() { stopListening(); }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // `sink` hears the speaker until stopListening() or the end of the launch.
    void listen(platform::SpeakerSink& sink);
    void stopListening();

    // How a run ended.
    struct Ending {
        int status = 0;        // the program's exit status; when stopped, the one it had then
        bool stopped = false;  // ended from outside the game (RunEnded)
    };

    // Plays the game from its start-up to its end. Stopped from outside,
    // the status still tells of an internal-error screen or a spent trap.
    Ending play();

    platform::Machine machine;
    Game game;

private:
    std::vector<platform::SpeakerSink*> sinks_;
};

}  // namespace glacius::app
