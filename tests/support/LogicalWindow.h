#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

// A window of the logical 320x240 size, so that one of its pixels is one
// logical pixel, with a way to read back what was drawn since the last clear.
class LogicalWindow {
public:
    LogicalWindow() : window(sf::VideoMode(320, 240), "test", sf::Style::None) {
        window.setVerticalSyncEnabled(false);
        window.clear(sf::Color::Black);
    }

    sf::Image shown() {
        sf::Texture copy;
        copy.create(320, 240);
        copy.update(window);
        return copy.copyToImage();
    }

    // True when every pixel is black: nothing was drawn.
    bool blank() {
        const sf::Image image = shown();
        for (unsigned y = 0; y < 240; ++y) {
            for (unsigned x = 0; x < 320; ++x) {
                if (image.getPixel(x, y) != sf::Color::Black) {
                    return false;
                }
            }
        }
        return true;
    }

    sf::RenderWindow window;
};
