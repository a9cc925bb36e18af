#pragma once

#include "scene/Scene.h"

// The title screen. (Placeholder until the menu lands.)
class MenuScene : public Scene {
public:
    bool init(Game& game) override;
    void update(Game& game) override;
    void draw(sf::RenderWindow& window) override;
    void enter() override {}
    void leave() override {}
};
