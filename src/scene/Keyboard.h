#pragma once

#include "scene/Controls.h"

class Input;

// The controls on the keyboard: the arrow keys, and Z or Return for fire.
// Keys are polled, never taken from events, so a held key reads true at every
// update.
class Keyboard : public Controls {
public:
    explicit Keyboard(const Input& input) : input(input) {}

    bool up() override;
    bool down() override;
    bool left() override;
    bool right() override;
    bool fire() override;

private:
    const Input& input;
};
