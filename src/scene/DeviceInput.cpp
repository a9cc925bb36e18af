#include "scene/DeviceInput.h"

#include <SFML/Window/Mouse.hpp>

bool DeviceInput::keyHeld(sf::Keyboard::Key key) const {
    return sf::Keyboard::isKeyPressed(key);
}

bool DeviceInput::leftButtonHeld() const {
    return sf::Mouse::isButtonPressed(sf::Mouse::Left);
}

sf::Vector2f DeviceInput::pointer(const sf::RenderWindow& window) const {
    return window.mapPixelToCoords(sf::Mouse::getPosition(window));
}
