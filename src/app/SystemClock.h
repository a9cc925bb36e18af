#pragma once

#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>

#include "app/FramePacer.h"
#include "app/LoopClock.h"

// The real clock of the main loop, pacing frames when vsync does not.
class SystemClock : public LoopClock {
public:
    float restart() override;
    void passStarting() override;
    void frameReady() override;
    bool pacesFrames() const override { return pacer.isPacing(); }
    void vsyncUnavailable() override { pacer.forcePacing(); }

protected:
    // Read whenever a paced frame asks the time; the time since the clock was
    // made, never restarted. Tests replace it with a clock of their own.
    virtual sf::Time now() const;
    // Called to wait out most of a paced frame's wait; may end a little early
    // or late, and changes nothing but the time.
    virtual void sleep(sf::Time duration);
    // Called while a wait that a sleep ended early is not over; gives up the
    // processor for a moment and changes nothing but the time.
    virtual void yield();

private:
    void waitUntil(sf::Time due);

    sf::Clock updateClock;
    // Never restarted: the pacer's schedule is kept on this clock.
    sf::Clock frameClock;
    FramePacer pacer;
};
