/*
 * Each control tests enabled before it asks the Input, so a switched-off keyboard reads as fully
 * released and causes no key query.
 */
#include "scene/Keyboard.h"

#include "scene/Input.h"

bool Keyboard::up() {
    return enabled && input.keyHeld(sf::Keyboard::Up);
}

bool Keyboard::down() {
    return enabled && input.keyHeld(sf::Keyboard::Down);
}

bool Keyboard::left() {
    return enabled && input.keyHeld(sf::Keyboard::Left);
}

bool Keyboard::right() {
    return enabled && input.keyHeld(sf::Keyboard::Right);
}

bool Keyboard::fire() {
    return enabled && (input.keyHeld(sf::Keyboard::Z) || input.keyHeld(sf::Keyboard::Return));
}
