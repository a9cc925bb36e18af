#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <vector>

// A line of bitmap-font text: one sprite per mapped character, placed once when
// the text is built. Its characters never change; only the colour does.
class BMPText : public sf::Drawable, public sf::Transformable {
public:
    BMPText() = default;
    ~BMPText() override;
    BMPText(const BMPText&) = delete;
    BMPText& operator=(const BMPText&) = delete;

    // Multiplies every glyph by the colour.
    void setColor(const sf::Color& colour);

    // Whether the point lies in the text's box, edges included: width by height
    // from the first glyph's corner. The menus hit-test their entries with it.
    bool hitBoxContains(sf::Vector2f point) const;

    int width = 0;
    int height = 0;
    std::vector<sf::Sprite*> sprites;  // owned

private:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};
