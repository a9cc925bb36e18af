#pragma once

#include <SFML/Graphics/Texture.hpp>
#include <string>

#include "gfx/TextAlign.h"

class BMPText;

// A font picture of equally sized glyph cells in one row.
class BMPFont {
public:
    // Loads the picture; on failure returns false and changes nothing.
    bool load(const std::string& path, int glyphWidth, int glyphHeight, const std::string& map);

    // Lays the text out at (x, y) with the given alignment; the caller owns the result.
    BMPText* createText(int x, int y, const std::string& text, int align) const;

    int glyphWidth = 0;
    int glyphHeight = 0;
    std::string glyphMap;
    sf::Texture texture;
};
