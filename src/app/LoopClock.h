#pragma once

// The main loop's only source of wall time. Tests replace it to feed chosen
// elapsed times; the system clock also paces frames when vsync does not.
class LoopClock {
public:
    virtual ~LoopClock() = default;

    // Called once per pass of the loop; returns the seconds since the previous
    // call (since construction for the first) and starts measuring again.
    virtual float restart() = 0;

    // Called right after a frame was shown; may block to pace the frames.
    virtual void frameShown() = 0;

    // Called when a new window reports that it cannot sync to the display;
    // the clock may then pace the frames itself.
    virtual void vsyncUnavailable() {}
};
