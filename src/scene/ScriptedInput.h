#pragma once

#include <set>

#include "scene/Input.h"

// Input whose state is set by hand: tests and replays hold keys, press the
// left button and place the pointer between updates.
class ScriptedInput : public Input {
public:
    bool keyHeld(sf::Keyboard::Key key) const override { return keys.count(key) != 0; }
    bool leftButtonHeld() const override { return button; }
    sf::Vector2f pointer(const sf::RenderWindow&) const override { return position; }

    void press(sf::Keyboard::Key key) { keys.insert(key); }
    void release(sf::Keyboard::Key key) { keys.erase(key); }
    void releaseAll() {
        keys.clear();
        button = false;
    }

    std::set<sf::Keyboard::Key> keys;
    bool button = false;
    sf::Vector2f position;
};
