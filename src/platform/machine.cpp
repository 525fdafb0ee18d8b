#include "platform/machine.h"

#include "platform/costs.h"

namespace glacius::platform {

Machine::Machine(Clock& clock, InputSource& input, Files& files)
    : clock_(clock), input_(input), files_(files), screen_(*this), keyboard_(*this), speaker_(*this) {}

void Machine::pause(int steps) {
    for (int i = 0; i < steps; ++i) beginOperation(costs::kCountingStep);
}

void Machine::beginOperation(Nanos cost) {
    clock_.advance(cost);
    input_.deliverInput(keyboard_, clock_.now());
    keyboard_.runPendingTraps();
}

}  // namespace glacius::platform
