#pragma once

// The game's input device: five held-down controls and a switch that turns the
// device off (the main loop clears it while a windowed game lacks the focus).
// Scenes also test `enabled` before they read Escape or the mouse.
class Controls {
public:
    virtual ~Controls() = default;

    // Each is asked during an update; true while the control is held down now.
    // None of them changes any state.
    virtual bool up() = 0;
    virtual bool down() = 0;
    virtual bool left() = 0;
    virtual bool right() = 0;
    virtual bool fire() = 0;

    bool enabled = true;
};
