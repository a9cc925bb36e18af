/*
 * Owns a bitmap text and moves its glyph sprites upward each update until its time is over, after
 * which it is neither moved nor drawn.
 */
#include "gfx/AnimatedText.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "app/Game.h"
#include "gfx/BMPText.h"

AnimatedText::AnimatedText(BMPText* text, float duration) : text(text), duration(duration) {}

AnimatedText::~AnimatedText() {
    delete text;
}

void AnimatedText::update(Game& game) {
    if (finished) {
        return;
    }
    // Negative y is up: over 1.6 seconds the text climbs about 48 pixels.
    rise(-30.0f * game.step);
    elapsed += game.step;
    if (elapsed > duration) {
        finished = true;
    }
}

void AnimatedText::draw(sf::RenderWindow& window) {
    if (!finished) {
        window.draw(*text);
    }
}

// The glyphs move one by one; the text's own transform stays the identity.
void AnimatedText::rise(float dy) {
    for (sf::Sprite* sprite : text->sprites) {
        sprite->move(0.0f, dy);
    }
}
