#pragma once

#include "gfx/MenuList.h"
#include "gfx/ScrollingBackground.h"
#include "scene/State.h"

class BMPText;
class PlayScene;

// The pause menu: "Resume" goes back to the suspended game, "Quit" to a new
// title screen. Chosen with up/down or by pointing, taken with fire or a click.
class PausedState : public State {
public:
    PausedState() = default;
    // Runs with the scene's destruction; deletes the title (the list its entries).
    ~PausedState() override;
    PausedState(const PausedState&) = delete;
    PausedState& operator=(const PausedState&) = delete;

    // Loads the backdrop and builds the texts; false when the backdrop is missing.
    bool init(PlayScene* owner, Game& game);

    // Called once per fixed step while open; may move the highlight, resume play or quit.
    void update(Game& game) override;

    // Called once per frame while the menu is open; draws the backdrop and texts only.
    void draw(sf::RenderWindow& window) override;

    // Called each time the menu opens; restarts the backdrop and sets the latch.
    void enter() override;

    // Called when the menu closes; changes nothing, so the highlight stays.
    void leave() override {}

    PlayScene* scene = nullptr;
    ScrollingBackground background;
    MenuList list;             // "Resume", "Quit"
    BMPText* title = nullptr;  // owned
    bool latch = false;

private:
    // Plays the select sound when a moved pointer lands on another entry; true
    // while the pointer is over one.
    bool pointAt(Game& game);
    // After a key moved the highlight: latches and plays the select sound.
    void moved(Game& game);
    // Runs the selected entry's action.
    void take(Game& game);
};
