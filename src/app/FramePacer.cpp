#include "app/FramePacer.h"

sf::Time FramePacer::waitAfter(sf::Time shownAt) {
    if (!pacing) {
        watchForIgnoredVsync(shownAt);
        if (!pacing) {
            return sf::Time::Zero;
        }
    }
    if (!scheduled) {
        startScheduleAt(shownAt);
        return sf::Time::Zero;
    }
    ++framesScheduled;
    const sf::Time due = passDue(framesScheduled);
    if (shownAt > passDue(framesScheduled + 1)) {
        startScheduleAt(shownAt);
        return sf::Time::Zero;
    }
    return shownAt < due ? due - shownAt : sf::Time::Zero;
}

sf::Time FramePacer::passDue(sf::Int64 frames) const {
    return scheduleStart + sf::microseconds(frames * 1000000 / framesPerSecond);
}

void FramePacer::startScheduleAt(sf::Time now) {
    scheduled = true;
    scheduleStart = now;
    framesScheduled = 0;
}

void FramePacer::watchForIgnoredVsync(sf::Time shownAt) {
    const bool fast = shownAt - lastShown < sf::microseconds(fastestRefreshMicroseconds);
    lastShown = shownAt;
    fastFrames = fast ? fastFrames + 1 : 0;
    pacing = fastFrames >= fastFramesToPace;
}
