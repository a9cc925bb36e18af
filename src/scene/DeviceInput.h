#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <array>

#include "scene/Input.h"

// Reads the real keyboard and mouse through SFML, once a pass. On X11 every
// question is a round trip to the display server, and a pass's updates ask a
// dozen of them within a few microseconds of each other: asked again, each
// would answer the same, only later, and the frame would reach the screen
// that much later. So each key, the button and the pointer are read the
// first time a pass asks and that answer stands until the next pass.
class DeviceInput : public Input {
public:
    void newPass() override;
    bool keyHeld(sf::Keyboard::Key key) const override;
    bool leftButtonHeld() const override;
    sf::Vector2f pointer(const sf::RenderWindow& window) const override;

private:
    enum class Read : signed char { NotYet, Held, Up };

    mutable std::array<Read, sf::Keyboard::KeyCount> keys{};
    mutable Read button = Read::NotYet;
    mutable bool pointerRead = false;
    // In the window's pixels: mapped through its view as it stands when asked.
    mutable sf::Vector2i pointerPixel;
};
