#pragma once

namespace sf {
class RenderWindow;
}
class Game;

// A mode inside a scene (the menu, the credits, play, the pause menu). States
// are members of their scene by value; only the scene's current state runs.
class State {
public:
    // Called when the owning scene is destroyed; runs no hook.
    virtual ~State() = default;

    // Called once per fixed step while current; may change itself, the scene's state and the Game.
    virtual void update(Game& game) = 0;

    // Called once per frame while current, after the window was cleared; draws only.
    virtual void draw(sf::RenderWindow& window) = 0;

    // Called when the state becomes current; may reset the state's own fields.
    virtual void enter() {}

    // Called when the state stops being current; may change its own fields.
    virtual void leave() {}
};
