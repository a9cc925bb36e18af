/*
 * Pops the next queued time, or returns step without measuring anything.
 */
#include "support/SteppingClock.h"

float SteppingClock::restart() {
    if (queued.empty()) {
        return step;
    }
    const float elapsed = queued.front();
    queued.pop_front();
    return elapsed;
}
