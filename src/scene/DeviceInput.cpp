/*
 * Answers key, button and pointer queries from a cache filled on first use; newPass must run
 * before each pass, or old answers would stay.
 */
#include "scene/DeviceInput.h"

#include <SFML/Window/Mouse.hpp>

void DeviceInput::newPass() {
    keys.fill(Read::NotYet);
    button = Read::NotYet;
    pointerRead = false;
}

bool DeviceInput::keyHeld(sf::Keyboard::Key key) const {
    // Key codes outside the table, such as Unknown (-1), would index beyond the array, so they are
    // asked afresh each time.
    if (key < 0 || key >= sf::Keyboard::KeyCount) {
        return sf::Keyboard::isKeyPressed(key);
    }
    Read& read = keys[static_cast<std::size_t>(key)];
    if (read == Read::NotYet) {
        read = sf::Keyboard::isKeyPressed(key) ? Read::Held : Read::Up;
    }
    return read == Read::Held;
}

bool DeviceInput::leftButtonHeld() const {
    if (button == Read::NotYet) {
        button = sf::Mouse::isButtonPressed(sf::Mouse::Left) ? Read::Held : Read::Up;
    }
    return button == Read::Held;
}

sf::Vector2f DeviceInput::pointer(const sf::RenderWindow& window) const {
    if (!pointerRead) {
        pointerPixel = sf::Mouse::getPosition(window);
        pointerRead = true;
    }
    return window.mapPixelToCoords(pointerPixel);
}
