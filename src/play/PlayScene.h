#pragma once

#include "gameplay/PlayState.h"
#include "gfx/BMPFont.h"
#include "play/PausedState.h"
#include "scene/Scene.h"

// The screen a game is played on: the two fonts, the game itself and the pause
// menu, which Escape opens. The scene draws nothing of its own.
class PlayScene : public Scene {
public:
    // Called once by the Game right after construction; loads both fonts and
    // initialises play and the pause menu, then starts in play. False on any
    // missing picture (or a canvas that cannot be made), with no state current.
    bool init(Game& game) override;

    // Called once per fixed step while current; runs the current state, then
    // pauses on Escape while the controls are enabled and play is current.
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
