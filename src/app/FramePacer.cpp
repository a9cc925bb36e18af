#include "app/FramePacer.h"

#include <algorithm>
#include <cstdlib>

sf::Time FramePacer::waitBeforeStarting(sf::Time now) {
    passStart = now;
    if (!pacing || !scheduled) {
        return sf::Time::Zero;
    }
    const sf::Time start =
        frameDue(framesScheduled + 1) - passEstimate() - sf::microseconds(marginMicroseconds);
    if (now >= start) {
        return sf::Time::Zero;
    }
    passStart = start;
    return start - now;
}

sf::Time FramePacer::waitBeforeShowing(sf::Time readyAt) {
    if (!pacing) {
        watchForIgnoredVsync(readyAt);
        if (!pacing) {
            return sf::Time::Zero;
        }
    }
    learnPassCost(readyAt);
    if (!scheduled) {
        startScheduleAt(readyAt);
        return sf::Time::Zero;
    }
    ++framesScheduled;
    const sf::Time due = frameDue(framesScheduled);
    if (readyAt > frameDue(framesScheduled + 1)) {
        startScheduleAt(readyAt);
        return sf::Time::Zero;
    }
    return readyAt < due ? due - readyAt : sf::Time::Zero;
}

sf::Time FramePacer::frameDue(sf::Int64 frames) const {
    return scheduleStart + sf::microseconds(frames * 1000000 / framesPerSecond);
}

void FramePacer::startScheduleAt(sf::Time now) {
    scheduled = true;
    scheduleStart = now;
    framesScheduled = 0;
}

void FramePacer::watchForIgnoredVsync(sf::Time readyAt) {
    const bool fast = readyAt - lastReady < sf::microseconds(fastestRefreshMicroseconds);
    lastReady = readyAt;
    fastFrames = fast ? fastFrames + 1 : 0;
    pacing = fastFrames >= fastFramesToPace;
}

// Counted from when the pass was to start, so a late wake-up counts as part
// of the pass: it, too, must be over before the frame is due. A pass longer
// than a period counts as one period: starting it earlier than just after the
// previous frame cannot help, and a stall must not hold the estimate up.
//
// Each pass moves the estimate by a step of half the recent spread: up by
// nine tenths of it for a slower pass, down by a tenth for a quicker one. It
// comes to rest where the moves balance, with one pass in ten above it.
void FramePacer::learnPassCost(sf::Time readyAt) {
    const sf::Int64 period = 1000000 / framesPerSecond;
    const sf::Int64 costUs = std::min((readyAt - passStart).asMicroseconds(), period);
    if (estimateUs == 0) {
        estimateUs = costUs;
        return;
    }
    const sf::Int64 off = costUs - estimateUs;
    spreadUs += (std::abs(off) - spreadUs) / spreadPasses;
    const sf::Int64 step = spreadUs / 2;
    if (off > 0) {
        estimateUs += std::max<sf::Int64>(1, step * coveredPercent / 100);
    } else if (off < 0) {
        estimateUs -= std::min(-off, step * (100 - coveredPercent) / 100);
    }
}
