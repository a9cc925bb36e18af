// The plain program that frame_times.py measures the game against: a bare
// SFML loop paced by the library's own setFramerateLimit(60), with the game's
// window, view and pictures. "title" draws the title's scrolling backdrop and
// picture, "play" the play screen's backdrop and a full board drawn through a
// canvas, as the game draws them.
//
//   brimvex_plain_frames title|play     (from a directory holding data/)

#include <SFML/Graphics.hpp>
#include <cstring>
#include <iostream>

#include "gfx/ScrollingBackground.h"

namespace {

const int CELLS = 8;
const int PITCH = 25;
const int TILE = 24;
const int TILE_KINDS = 7;

struct TitleScreen {
    ScrollingBackground background;
    sf::Texture titleTexture;
    sf::Sprite title;

    bool load() {
        if (!background.load() || !titleTexture.loadFromFile("data/title.png")) {
            return false;
        }
        title.setTexture(titleTexture, true);
        title.setPosition(static_cast<float>(160 - static_cast<int>(titleTexture.getSize().x) / 2),
                          44.0f);
        return true;
    }

    void draw(sf::RenderWindow& window) {
        background.advance(1.0f / 60.0f);
        background.draw(window);
        window.draw(title);
    }
};

struct PlayScreen {
    sf::Texture backdropTexture;
    sf::Texture tilesTexture;
    sf::Sprite backdrop;
    sf::Sprite tile;
    sf::RenderTexture canvas;
    sf::Sprite board;

    bool load() {
        if (!backdropTexture.loadFromFile("data/play_bg.png") ||
            !tilesTexture.loadFromFile("data/tiles.png") ||
            !canvas.create(CELLS * PITCH, CELLS * PITCH)) {
            return false;
        }
        backdrop.setTexture(backdropTexture, true);
        tile.setTexture(tilesTexture, false);
        board.setTexture(canvas.getTexture(), true);
        board.setPosition(60.0f, 30.0f);
        return true;
    }

    void draw(sf::RenderWindow& window) {
        canvas.clear(sf::Color::Transparent);
        for (int cell = 0; cell < CELLS * CELLS; ++cell) {
            const int kind = (cell * 5 + cell / CELLS) % TILE_KINDS;
            tile.setTextureRect(sf::IntRect(kind * TILE, 0, TILE, TILE));
            tile.setPosition(static_cast<float>(cell % CELLS * PITCH),
                             static_cast<float>(cell / CELLS * PITCH));
            canvas.draw(tile);
        }
        canvas.display();
        window.draw(backdrop);
        window.draw(board);
    }
};

template <typename Screen>
int run(Screen& screen) {
    sf::RenderWindow window(sf::VideoMode(960, 720, 32), "Brimvex!",
                            sf::Style::Titlebar | sf::Style::Close,
                            sf::ContextSettings(0, 0, 0, 2, 0));
    window.setFramerateLimit(60);
    window.setView(sf::View(sf::FloatRect(0.0f, 0.0f, 320.0f, 240.0f)));
    if (!screen.load()) {
        std::cerr << "cannot load the pictures under data/\n";
        return 1;
    }
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                window.close();
            }
        }
        window.clear(sf::Color::Black);
        screen.draw(window);
        window.display();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "title") == 0) {
        TitleScreen screen;
        return run(screen);
    }
    if (argc == 2 && std::strcmp(argv[1], "play") == 0) {
        PlayScreen screen;
        return run(screen);
    }
    std::cerr << "usage: brimvex_plain_frames title|play\n";
    return 2;
}
