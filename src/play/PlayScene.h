#pragma once

#include "gameplay/PlayState.h"
#include "gfx/BMPFont.h"
#include "play/PausedState.h"
#include "scene/Scene.h"

// The screen a game is played on: the two fonts, the game itself and the pause
// menu, which Escape opens.
class PlayScene : public Scene {
public:
    bool init(Game& game) override;
    void update(Game& game) override;
    void draw(sf::RenderWindow& window) override;
    void enter() override {}
    void leave() override {}

    BMPFont defaultFont;
    BMPFont largeFont;
    PlayState playState;
    PausedState pausedState;
};
