#pragma once

#include "scene/State.h"

class MenuScene;

// The title scene's first state: the menu is there from the first update on,
// so this only hands over to it.
class EntryState : public State {
public:
    // Remembers the owning scene; always succeeds.
    bool init(MenuScene* owner, Game& game);

    // Called at the scene's first update; makes the main menu current.
    void update(Game& game) override;

    // Called per frame before the first update; draws nothing over the backdrop.
    void draw(sf::RenderWindow& window) override;

    // Called when it becomes current (once, from the scene's init); changes nothing.
    void enter() override {}

    // Called when the menu takes over; changes nothing.
    void leave() override {}

    MenuScene* scene = nullptr;  // not owned
};
