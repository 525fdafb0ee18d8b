// The boundary between two platform operations. Every screen, keyboard and
// sound operation starts by passing through the gate: its modelled cost
// passes on the clock, the host hands over the key events that are due, and
// key-trap routines that are waiting run. That is what "between two steps of
// the main flow" means on this machine: a trap routine never runs inside an
// operation.
#pragma once

#include "platform/time.h"

namespace glacius::platform {

class OperationGate {
public:
    virtual ~OperationGate() = default;

    // The start of an operation that takes `cost`.
    virtual void beginOperation(Nanos cost) = 0;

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
    void waitWithin(Nanos duration) override { now_ += duration; }
    Nanos now() const override { return now_; }

private:
    Nanos now_ = 0;
};

}  // namespace glacius::platform
