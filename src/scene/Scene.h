#pragma once

#include <vector>

namespace sf {
class RenderWindow;
}
class Game;
class State;

// A whole screen (the title or the play field). The Game owns the current
// scene; the scene owns its states by value and keeps a stack of suspended
// ones, which it neither owns nor deletes.
class Scene {
public:
    // Called when the Game deletes the scene; frees the stack only, runs no state hook.
    virtual ~Scene() = default;

    // Called once before the scene is current; loads, sets a first state; false gives up.
    virtual bool init(Game& game) = 0;

    // Called once per fixed step while current; may change states, the scene and the Game.
    virtual void update(Game& game) = 0;

    // Called once per frame while current, after the clear, in the 320x240 view; draws only.
    virtual void draw(sf::RenderWindow& window) = 0;

    // Called when the scene becomes the Game's current scene; may reset the scene's own fields.
    virtual void enter() = 0;

    // Called just before the Game deletes the scene for another; may change its own fields.
    virtual void leave() = 0;

    // Replaces the current state without remembering it.
    void setState(State* s);
    // Suspends the current state on the stack and makes s current.
    void pushState(State* s);
    // Returns to the most recently suspended state; nothing when none is.
    void popState();

    std::vector<State*> states;
    State* state = nullptr;
};
