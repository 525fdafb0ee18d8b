// The boundary between two steps of the program. Every screen, keyboard and
// sound operation passes through the gate twice:
//  - at its start, its modelled cost passes on the clock and the host hands
//    over the key events that are due, so a read sees every key pressed
//    before it;
//  - at its end, once it has acted, the key events that came while it waited
//    (a tune being heard) arrive, and the key-trap routines that are due run.
// That is what "between two steps of the main flow" means on this machine:
// a trap routine never runs inside an operation, and never between a test of
// the program's state and the operation that the test decides. An operation
// that fails never reaches its end: its trap routines wait for the next
// boundary.
#pragma once

#include "platform/time.h"

namespace glacius::platform {

class OperationGate {
public:
    virtual ~OperationGate() = default;

    // The start of an operation that takes `cost`.
    virtual void beginOperation(Nanos cost) = 0;

    // The end of the operation begun last: it has acted.
    virtual void endOperation() = 0;

    // Time passing inside an operation (a tune being heard, a tone waiting
    // for room in the queue): no boundary, no trap.
    virtual void waitWithin(Nanos duration) = 0;

    virtual Nanos now() const = 0;
};

// A gate that only counts the time that operations cost: for models used on
// their own, in tests and tools, where nothing else needs to happen.
class CountingGate final : public OperationGate {
public:
    void beginOperation(Nanos cost) override { now_ += cost; }
    void endOperation() override {}
    void waitWithin(Nanos duration) override { now_ += duration; }
    Nanos now() const override { return now_; }

private:
    Nanos now_ = 0;
};

}  // namespace glacius::platform
