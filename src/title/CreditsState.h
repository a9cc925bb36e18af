#pragma once

#include <vector>

#include "scene/State.h"

class BMPText;
class MenuScene;

// The credits page over the title backdrop; fire, Escape or a click anywhere
// goes back to the menu.
class CreditsState : public State {
public:
    CreditsState() = default;
    // Runs with the scene's destruction; deletes the lines.
    ~CreditsState() override;
    CreditsState(const CreditsState&) = delete;
    CreditsState& operator=(const CreditsState&) = delete;

    // Remembers the scene and builds the lines once from its font; always succeeds.
    bool init(MenuScene* owner, Game& game);

    // Called per fixed step while the page shows; may play a sound, set the latch and pop back.
    void update(Game& game) override;

    // Called per frame while the page shows; draws the lines only.
    void draw(sf::RenderWindow& window) override;

    // Called when the menu opens the page; changes nothing.
    void enter() override {}

    // Called when the page closes; changes nothing.
    void leave() override {}

    MenuScene* scene = nullptr;   // not owned
    std::vector<BMPText*> lines;  // owned, top to bottom
};
