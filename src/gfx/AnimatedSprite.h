#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "gfx/Animation.h"

// Plays a row of equally sized frames from one picture, which the owner keeps alive.
class AnimatedSprite : public Animation {
public:
    AnimatedSprite() = default;
    AnimatedSprite(const sf::Texture& picture, int frameWidth, int frameHeight, float frameTime,
                   bool loop, bool visible);

    void update(Game& game) override;
    void draw(sf::RenderWindow& window) override;

    int frameWidth = 0;
    int frameHeight = 0;
    float frameTime = 0.0f;
    bool loop = false;
    bool visible = false;
    int frame = 0;
    int frameCount = 0;
    float elapsed = 0.0f;
    sf::Sprite sprite;

private:
    void showFrame();
};
