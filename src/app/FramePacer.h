#pragma once

// Keeps an idle game from spinning a core when vertical sync does nothing.
// With working vsync, display() waits for the screen and no frame comes back
// sooner than a few milliseconds; frames much faster than any screen refreshes
// mean vsync is ignored, and from then on the loop holds each frame to 1/60 s.
// The fixed-step update timing does not depend on any of this.
class FramePacer {
public:
    // Called after each shown frame with the seconds the frame's work took;
    // returns how long the loop should wait before the next pass.
    float waitAfter(float frameSeconds);

    // Pace from now on, e.g. when the window said it cannot sync.
    void forcePacing() { pacing = true; }
    bool isPacing() const { return pacing; }

    static constexpr float frameTarget = 1.0f / 60.0f;
    // No screen in use refreshes faster than this: 400 Hz.
    static constexpr float fastestRefresh = 1.0f / 400.0f;
    static constexpr int fastFramesToPace = 30;

private:
    bool pacing = false;
    int fastFrames = 0;
};
