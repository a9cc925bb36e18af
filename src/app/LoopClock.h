#pragma once

// The main loop's only source of wall time. Tests replace it to feed chosen
// elapsed times; the system clock also paces frames when vsync does not.
class LoopClock {
public:
    virtual ~LoopClock() = default;

    // Called once per pass of the loop; returns the seconds since the previous
    // call (since construction for the first) and starts measuring again.
    virtual float restart() = 0;

    // Called as a pass begins, before it reads any input; may block until the
    // pass should start, so that the input it reads is as fresh as the frame
    // it draws allows.
    virtual void passStarting() {}

    // Called when a frame is drawn and about to be shown; may block until the
    // frame is due, to pace the frames.
    virtual void frameReady() = 0;

    // True while frameReady holds the frames to the clock's own schedule; the
    // loop then finishes drawing before it asks, so that only showing is left.
    virtual bool pacesFrames() const { return false; }

    // Called when a new window reports that it cannot sync to the display;
    // the clock may then pace the frames itself.
    virtual void vsyncUnavailable() {}
};
