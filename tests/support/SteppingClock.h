#pragma once

#include <deque>

#include "app/LoopClock.h"

// The loop clock of the tests and benchmarks: each pass of the loop sees the
// next of the queued elapsed times and, once they are used up, one fixed step.
// No frame ever waits.
class SteppingClock : public LoopClock {
public:
    explicit SteppingClock(float step) : step(step) {}

    float restart() override;
    void frameReady() override {}

    std::deque<float> queued;  // handed out first, front to back

private:
    float step;
};
