/*
 * Plays a picture's frames by shifting the sprite's texture rectangle, at most one frame per
 * update; without loop it finishes after the last frame and is no longer drawn.
 */
#include "gfx/AnimatedSprite.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "app/Game.h"

// frameWidth must not be 0; a remainder is ignored, so a picture 130 pixels wide holds four frames
// of 32.
AnimatedSprite::AnimatedSprite(const sf::Texture& picture, int frameWidth, int frameHeight,
                               float frameTime, bool loop, bool visible)
    : frameWidth(frameWidth),
      frameHeight(frameHeight),
      frameTime(frameTime),
      loop(loop),
      visible(visible),
      frameCount(static_cast<int>(picture.getSize().x / static_cast<unsigned>(frameWidth))) {
    sprite.setTexture(picture, false);
    showFrame();
}

void AnimatedSprite::update(Game& game) {
    if (finished) {
        return;
    }
    elapsed += game.step;
    // With steps of 0.04 and a frameTime of 0.1, the frame changes every third step.
    if (elapsed < frameTime) {
        return;
    }
    // The overshoot is dropped: each frame starts counting from zero.
    ++frame;
    elapsed = 0.0f;
    if (frame == frameCount) {
        frame = 0;
        if (!loop) {
            finished = true;
        }
    }
    showFrame();
}

void AnimatedSprite::draw(sf::RenderWindow& window) {
    if (!finished && visible) {
        window.draw(sprite);
    }
}

void AnimatedSprite::showFrame() {
    sprite.setTextureRect(sf::IntRect(frame * frameWidth, 0, frameWidth, frameHeight));
}
