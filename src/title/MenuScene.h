#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "gfx/BMPFont.h"
#include "gfx/ScrollingBackground.h"
#include "scene/Scene.h"
#include "title/CreditsState.h"
#include "title/EntryState.h"
#include "title/MainState.h"

// The title screen: the scrolling backdrop, the title picture and the menu and
// credits states, which share one input latch so that every press acts once.
class MenuScene : public Scene {
public:
    MenuScene() = default;
    // Runs when the Game replaces the scene; the states go before the font they use.
    ~MenuScene() override = default;
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    // Called once before the scene is current; loads and builds all, false on a missing picture.
    bool init(Game& game) override;

    // Called per fixed step while current; runs the state, may clear the latch, moves the backdrop.
    void update(Game& game) override;

    // Called per frame while current; draws the backdrop, the title and the state.
    void draw(sf::RenderWindow& window) override;

    // Called when the scene becomes current; changes nothing.
    void enter() override {}

    // Called just before the Game deletes the scene; changes nothing.
    void leave() override {}

    BMPFont defaultFont;
    sf::Texture titleTexture;
    sf::Sprite titleSprite;
    ScrollingBackground background;
    // Set after every menu action and at start; the states ignore all input
    // until it clears.
    bool latch = false;
    EntryState entryState;
    MainState mainState;
    CreditsState creditsState;

private:
    bool menuInputHeld(Game& game) const;
};
