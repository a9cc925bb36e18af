#pragma once

#include "gameplay/PlayState.h"
#include "gfx/BMPFont.h"
#include "play/PausedState.h"
#include "scene/Scene.h"

// The screen a game is played on: the two fonts, the game itself and the pause
// menu, which Escape opens. The scene draws nothing of its own.
class PlayScene : public Scene {
public:
    // Called once before the scene is current; loads the fonts and both states; false gives up.
    bool init(Game& game) override;

    // Called once per fixed step while current; runs the state, then Escape may pause play.
    void update(Game& game) override;

    // Called once per frame while current; only the current state draws.
    void draw(sf::RenderWindow& window) override;

    // Called when the scene becomes current; nothing to do.
    void enter() override {}

    // Called just before the scene is replaced and deleted; nothing to do.
    void leave() override {}

    BMPFont defaultFont;
    BMPFont largeFont;
    PlayState playState;
    PausedState pausedState;
};
