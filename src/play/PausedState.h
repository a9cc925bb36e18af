#pragma once

#include "scene/State.h"

class PlayScene;

// The pause menu. (Placeholder until it lands.)
class PausedState : public State {
public:
    bool init(PlayScene* scene, Game& game);
    void update(Game& game) override;
    void draw(sf::RenderWindow& window) override;
};
