#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

// The one seam between the game and the physical keyboard and mouse. The game
// never asks SFML for key or mouse state anywhere else, so tests and recorded
// replays can script every input update by update.
class Input {
public:
    virtual ~Input() = default;

    // Called as each pass of the main loop begins, before its updates read
    // anything; the answers may then stand for the whole pass.
    virtual void newPass() {}

    // Whether the key is held down now, or when this pass first asked; changes
    // nothing.
    virtual bool keyHeld(sf::Keyboard::Key key) const = 0;

    // Whether the left mouse button is held down, as keyHeld; changes nothing.
    virtual bool leftButtonHeld() const = 0;

    // The pointer in the window's logical coordinates (mapped through its view),
    // as keyHeld.
    virtual sf::Vector2f pointer(const sf::RenderWindow& window) const = 0;
};
