#pragma once

// The game's input device: five held-down controls and a switch that turns the
// device off (the main loop clears it while a windowed game lacks the focus).
// Scenes also test `enabled` before they read Escape or the mouse.
class Controls {
public:
    // Called when the Game is destroyed; there is nothing to release.
    virtual ~Controls() = default;

    // Called during an update; true while up is held down now; changes nothing.
    virtual bool up() = 0;
    // Called during an update; true while down is held down now; changes nothing.
    virtual bool down() = 0;
    // Called during an update; true while left is held down now; changes nothing.
    virtual bool left() = 0;
    // Called during an update; true while right is held down now; changes nothing.
    virtual bool right() = 0;
    // Called during an update; true while fire is held down now; changes nothing.
    virtual bool fire() = 0;

    bool enabled = true;
};
