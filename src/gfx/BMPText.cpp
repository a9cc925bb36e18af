/*
 * Owns the glyph sprites of one text and colours, draws and hit-tests them together.
 */
#include "gfx/BMPText.h"

#include <SFML/Graphics/RenderTarget.hpp>

BMPText::~BMPText() {
    for (sf::Sprite* sprite : sprites) {
        delete sprite;
    }
}

void BMPText::setColor(const sf::Color& colour) {
    for (sf::Sprite* sprite : sprites) {
        sprite->setColor(colour);
    }
}

void BMPText::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    // The text's transform is applied on top of each glyph's own position.
    states.transform *= getTransform();
    for (const sf::Sprite* sprite : sprites) {
        target.draw(*sprite, states);
    }
}

bool BMPText::hitBoxContains(sf::Vector2f point) const {
    if (sprites.empty()) {
        return false;
    }
    // Read from the glyph, so the box follows glyphs that were moved, but not the text's own
    // transform.
    const sf::Vector2f corner = sprites.front()->getPosition();
    return corner.x <= point.x && point.x <= corner.x + static_cast<float>(width) &&
           corner.y <= point.y && point.y <= corner.y + static_cast<float>(height);
}
