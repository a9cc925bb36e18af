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
    virtual ~Scene() = default;

    // Called once, right after construction and before the scene becomes
    // current; loads what it needs and sets a first state. False gives up.
    virtual bool init(Game& game) = 0;

    // Called once per fixed step while current; may change states, the scene
    // and the Game (including asking it for the next scene).
    virtual void update(Game& game) = 0;

    // Called once per frame while current, after the window was cleared, with
    // the 320x240 logical view set; draws only.
    virtual void draw(sf::RenderWindow& window) = 0;

    // Called when the scene becomes the Game's current scene.
    virtual void enter() = 0;

    // Called when another scene replaces this one, just before it is deleted.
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
