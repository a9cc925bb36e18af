/*
 * Tiles one picture over the screen and slides it down by shifting the texture lookup, while the
 * sprite itself stays put. load must succeed before there is a picture to draw; advance then moves
 * scroll, and draw hands that value to the shader as t.
 */
#include "gfx/ScrollingBackground.h"

#include <SFML/Graphics/RenderStates.hpp>

const char* const BACKGROUND_SHADER =
    "uniform sampler2D source;\n"
    "uniform float t;\n"
    "void main() {\n"
    "\tvec2 texCoord = vec2(gl_TexCoord[0]);\n"
    "\tgl_FragColor = texture2D(source, vec2(texCoord.x, texCoord.y-t));\n"
    "}";

bool ScrollingBackground::load() {
    if (!texture.loadFromFile("data/background.png")) {
        return false;
    }
    texture.setRepeated(true);
    sprite.setTexture(texture, false);
    sprite.setTextureRect(sf::IntRect(0, 0, 320, 240));
    buildShader();
    scroll = 0.0f;
    return true;
}

void ScrollingBackground::advance(float step) {
    // Steps adding up to 1.5 move the picture by its own height: a step of 0.0125 adds about
    // 0.0083.
    scroll += step / 1.5f;
    // 240 is a whole number of picture heights, so wrapping shows no jump.
    if (scroll > 240.0f) {
        scroll -= 240.0f;
    }
}

void ScrollingBackground::reset() {
    scroll = 0.0f;
}

void ScrollingBackground::draw(sf::RenderWindow& window) {
    // The cast picks the other overload; without it this one would call itself forever.
    draw(static_cast<sf::RenderTarget&>(window));
}

void ScrollingBackground::draw(sf::RenderTarget& target) {
    // Without a working shader the tiled picture simply stands still.
    if (!shaderReady) {
        target.draw(sprite);
        return;
    }
    shader.setUniform("t", scroll);
    sf::RenderStates states;
    states.shader = &shader;
    target.draw(sprite, states);
}

void ScrollingBackground::buildShader() {
    shaderReady =
        sf::Shader::isAvailable() && shader.loadFromMemory(BACKGROUND_SHADER, sf::Shader::Fragment);
    if (shaderReady) {
        // Binds the sampler to the texture of whatever is being drawn, here the sprite's.
        shader.setUniform("source", sf::Shader::CurrentTexture);
    }
}
