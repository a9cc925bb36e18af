#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/State.h"

class BMPText;
class MenuScene;

// The title menu: five entries driven by Up, Down, fire and the mouse, and the
// best-score line at the bottom of the screen.
class MainState : public State {
public:
    MainState() = default;
    // Runs with the scene's destruction; deletes the entries and the score line.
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
    sf::Vector2f lastMouse;          // pointer at the last hover hit
    std::vector<BMPText*> items;     // owned; the index is the entry number
    std::uint32_t selected = 0;
    sf::Color highlightColour;
    sf::Color normalColour;

private:
    bool hover(Game& game);
    void moveSelection(Game& game, std::uint32_t to);
    void activate(Game& game);
    void toggleDisplayMode(Game& game);
    void openCredits(Game& game);
    void highlight(std::uint32_t index);
    BMPText* makeItem(std::uint32_t index, const std::string& text) const;
};
