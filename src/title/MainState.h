#pragma once

#include <cstdint>
#include <string>

#include "gfx/MenuList.h"
#include "scene/State.h"

class BMPText;
class MenuScene;

// The title menu: five entries driven by Up, Down, fire and the mouse, and the
// best-score line at the bottom of the screen.
class MainState : public State {
public:
    MainState() = default;
    // Runs with the scene's destruction; deletes the score line (the list its entries).
    ~MainState() override;
    MainState(const MainState&) = delete;
    MainState& operator=(const MainState&) = delete;

    // Remembers the scene and builds the texts from its font; always succeeds.
    bool init(MenuScene* owner, Game& game);

    // Called per fixed step while current; may move the highlight, latch, and act on the Game.
    void update(Game& game) override;

    // Called per frame while the menu is current; draws the entries and the score line.
    void draw(sf::RenderWindow& window) override;

    // Called when the menu becomes current, also back from the credits; changes nothing.
    void enter() override {}

    // Called when the credits cover the menu; changes nothing.
    void leave() override {}

    // The best-score line as shown, cut to what a 32-byte buffer holds.
    static std::string hiscoreLine(std::int32_t score, std::int32_t level);

    MenuScene* scene = nullptr;      // not owned
    BMPText* hiscoreText = nullptr;  // owned
    MenuList list;                   // the entry number is the index

private:
    // Plays the select sound when a moved pointer lands on another entry; true
    // while the pointer is over one.
    bool hover(Game& game);
    void moved(Game& game);
    void activate(Game& game);
    void toggleDisplayMode(Game& game);
    void openCredits(Game& game);
};
