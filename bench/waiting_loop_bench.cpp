// How fast the headless host runs the game's busiest kind of loop: a machine
// waiting loop (discard keys, draw a 47x18 panel, set a pixel, read a key).
// Prints virtual seconds per real second; asserts nothing.
#include <chrono>
#include <cstdio>

#include "platform/files.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine.h"

int main() {
    using namespace glacius::platform;
    headless::HeadlessHost host{headless::HeadlessOptions{}};
    DirectoryFiles files;
    Machine machine(host, host, files);
    Screen& screen = machine.screen();
    screen.setGraphicsMode();
    screen.fillBox(174, 146, 220, 163, 2);
    const Sprite panel = screen.cut(174, 146, 220, 163);

    constexpr int kPasses = 200000;
    const Nanos virtualStart = machine.now();
    const auto realStart = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass) {
        machine.keyboard().discardKeys();
        screen.draw(panel, 250, 55, DrawAction::Copy);
        screen.setPixel(228, 162, pass & 3);
        (void)machine.keyboard().readKey();
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    const double virtualSeconds = toSeconds(machine.now() - virtualStart);
    std::printf("waiting loop: %d passes, %.3f ms of virtual time a pass\n", kPasses, virtualSeconds * 1000 / kPasses);
    std::printf("waiting loop: %.1f virtual s in %.3f real s: %.0fx real time\n", virtualSeconds, real,
                virtualSeconds / real);
    return 0;
}
