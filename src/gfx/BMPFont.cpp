#include "gfx/BMPFont.h"

#include <SFML/Graphics/Rect.hpp>

#include "gfx/BMPText.h"

namespace {

// Where the first glyph starts. The whole product is halved, not each glyph,
// so odd widths lose the remainder once.
int leftEdge(int x, int glyphWidth, int length, int align) {
    if (align == TextAlign::Right) {
        return x - glyphWidth * length;
    }
    if (align == TextAlign::Center) {
        return x - glyphWidth * length / 2;
    }
    return x;
}

}  // namespace

bool BMPFont::load(const std::string& path, int width, int height, const std::string& map) {
    // Load aside first so that a failed load leaves the old picture in place.
    sf::Texture picture;
    if (!picture.loadFromFile(path, sf::IntRect())) {
        return false;
    }
    texture.swap(picture);
    glyphWidth = width;
    glyphHeight = height;
    glyphMap = map;
    return true;
}

BMPText* BMPFont::createText(int x, int y, const std::string& text, int align) const {
    x = leftEdge(x, glyphWidth, static_cast<int>(text.size()), align);
    auto* result = new BMPText;
    for (char c : text) {
        const std::string::size_type cell = glyphMap.find(c);
        // Characters without a glyph still take their cell's room.
        if (cell != std::string::npos) {
            const sf::IntRect rect(static_cast<int>(cell) * glyphWidth, 0, glyphWidth, glyphHeight);
            auto* sprite = new sf::Sprite(texture, rect);
            sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
            result->sprites.push_back(sprite);
        }
        x += glyphWidth;
        result->width += glyphWidth;
    }
    result->height = glyphHeight;
    return result;
}
