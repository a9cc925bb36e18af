#pragma once

#include <SFML/System/Time.hpp>

// Keeps an idle game from spinning a core when vertical sync does nothing.
// With working vsync, display() waits for the screen and no frame comes back
// sooner than a few milliseconds; frames much faster than any screen refreshes
// mean vsync is ignored, and from then on the loop holds the frames to 60 a
// second. The fixed-step update timing does not depend on any of this.
//
// The frames keep to a fixed schedule: each frame is shown one frame period
// after the previous one was due, not after the previous wait ended, so a late
// wake-up or a slow frame is made up by the next wait instead of slowing the
// game's frame rate. A game more than a frame behind (a stall, a suspended
// machine) starts a new schedule rather than rushing to catch up.
//
// A paced pass starts as late as its frame allows: at the frame's due time
// less what a pass takes and a margin, so the input it reads is as fresh as it
// can be when the frame reaches the screen. What a pass takes is learnt from
// every paced frame, as the time that one pass in ten still exceeds: starting
// in time for the very slowest passes would add their lead to every frame's
// latency, while a pass a little slower than the estimate only shows its
// frame that little late. The estimate moves by steps sized to how much the
// passes lately differ, so a lone slow pass nudges it and a lasting change
// (a busier screen, a busy machine) carries it along within a few frames.
class FramePacer {
public:
    // Called as a pass is about to start, before it reads any input, at `now`
    // on the frames' clock; returns how long the loop should wait first.
    sf::Time waitBeforeStarting(sf::Time now);

    // Called for each frame drawn and ready to show, with the time it was
    // ready, on a clock that only goes forward; returns how long the loop
    // should wait before showing it.
    sf::Time waitBeforeShowing(sf::Time readyAt);

    // Pace from now on, e.g. when the window said it cannot sync.
    void forcePacing() { pacing = true; }
    bool isPacing() const { return pacing; }
    // What a pass is expected to take, from its start to its frame ready.
    sf::Time passEstimate() const { return sf::microseconds(estimateUs); }

    static constexpr int framesPerSecond = 60;
    // No screen in use refreshes faster than this: 400 Hz.
    static constexpr sf::Int64 fastestRefreshMicroseconds = 1000000 / 400;
    static constexpr int fastFramesToPace = 30;
    // Left between a pass's expected end and its frame's due time, for the
    // wake-up's own lateness and a pass a little slower than the estimate.
    static constexpr sf::Int64 marginMicroseconds = 250;
    // The share of passes, in percent, that the estimate is to cover. Measured
    // beside a plain program on a software renderer: an estimate at the
    // slowest recent passes gave 1 to 3 ms more latency than the plain
    // program; at the 90th percentile the latency is within a millisecond of
    // it and one frame in a hundred is still under 2 ms off the beat.
    static constexpr sf::Int64 coveredPercent = 90;
    // How many recent passes the spread is averaged over, about.
    static constexpr sf::Int64 spreadPasses = 16;

private:
    // When the frame `frames` frames into the current schedule is due.
    sf::Time frameDue(sf::Int64 frames) const;
    void startScheduleAt(sf::Time now);
    void watchForIgnoredVsync(sf::Time readyAt);
    void learnPassCost(sf::Time readyAt);

    bool pacing = false;
    bool scheduled = false;
    int fastFrames = 0;
    // The first frame is counted from the clock's start.
    sf::Time lastReady;
    // The schedule: its start and the number of frame periods since. Each due
    // time is counted from the start, so 60 frames span exactly one second.
    sf::Time scheduleStart;
    sf::Int64 framesScheduled = 0;
    // When the pass now running started, or was to start when its wait ended.
    sf::Time passStart;
    // Zero until a paced pass has been measured.
    sf::Int64 estimateUs = 0;
    // How far a pass lately lay from the estimate, on average, either way.
    sf::Int64 spreadUs = 0;
};
