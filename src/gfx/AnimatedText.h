#pragma once

#include "gfx/Animation.h"

class BMPText;

// A text that rises 30 pixels a second and finishes after its lifetime.
class AnimatedText : public Animation {
public:
    // Takes ownership of the text.
    AnimatedText(BMPText* text, float duration);
    ~AnimatedText() override;
    AnimatedText(const AnimatedText&) = delete;
    AnimatedText& operator=(const AnimatedText&) = delete;

    void update(Game& game) override;
    void draw(sf::RenderWindow& window) override;

    BMPText* text;
    float elapsed = 0.0f;
    float duration;

private:
    void rise(float dy);
};
