#pragma once

#include <SFML/System/Clock.hpp>

#include "app/FramePacer.h"
#include "app/LoopClock.h"

// The real clock of the main loop, pacing frames when vsync does not.
class SystemClock : public LoopClock {
public:
    float restart() override;
    void frameReady() override;
    bool pacesFrames() const override { return pacer.isPacing(); }
    void vsyncUnavailable() override { pacer.forcePacing(); }

private:
    void waitUntil(sf::Time due);

    sf::Clock updateClock;
    // Never restarted: the pacer's schedule is kept on this clock.
    sf::Clock frameClock;
    FramePacer pacer;
};
