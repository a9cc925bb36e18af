#include "app/FramePacer.h"

sf::Time FramePacer::waitBeforeShowing(sf::Time readyAt) {
    if (!pacing) {
        watchForIgnoredVsync(readyAt);
        if (!pacing) {
            return sf::Time::Zero;
        }
    }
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
