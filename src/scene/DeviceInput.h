#pragma once

#include "scene/Input.h"

// Reads the real keyboard and mouse through SFML.
class DeviceInput : public Input {
public:
    bool keyHeld(sf::Keyboard::Key key) const override;
    bool leftButtonHeld() const override;
    sf::Vector2f pointer(const sf::RenderWindow& window) const override;
};
