#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// Shifts the repeated picture down by t picture heights.
extern const char* const BACKGROUND_SHADER;

// The backdrop of the title and the pause menu: a repeated picture over the
// whole 320x240 screen, sliding down through a fragment shader.
class ScrollingBackground {
public:
    bool load();
    void advance(float step);
    void reset();
    // Drawn first, before anything else on the screen.
    void draw(sf::RenderWindow& window);
    void draw(sf::RenderTarget& target);

    sf::Texture texture;
    sf::Sprite sprite;
    sf::Shader shader;
    float scroll = 0.0f;
    // False where shaders are unsupported or the source did not build.
    bool shaderReady = false;

private:
    void buildShader();
};
