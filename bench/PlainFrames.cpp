// The plain program that frame_times.py measures the game against: a bare
// SFML loop paced by the library's own setFramerateLimit(60), with the game's
// window, view, pictures and fonts. "title" draws the title's scrolling
// backdrop, picture and menu, "play" the play screen's backdrop, score and
// level and a full board drawn through a canvas, as the game draws them.
// Each frame reads the input first, as the game's updates do, and shows it
// the way the game does, for latency.py: Down and Up move the title menu's
// highlight to the second entry and back, and the left button held on the
// board puts the selection frame around the tile under the pointer.
//
//   brimvex_plain_frames title|play     (from a directory holding data/)

#include <SFML/Graphics.hpp>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gfx/BMPFont.h"
#include "gfx/BMPText.h"
#include "gfx/GlyphMap.h"
#include "gfx/Palette.h"
#include "gfx/ScrollingBackground.h"
#include "gfx/TextAlign.h"

namespace {

const int CELLS = 8;
// One tile and a one-pixel gap: eight pitches of 25 make a board 200 units square, which from (60,
// 30) reaches to (260, 230) in the view.
const int PITCH = 25;
const int TILE = 24;
const int TILE_KINDS = 7;
const int BOARD_LEFT = 60;
const int BOARD_TOP = 30;
const int FRAME_SIZE = 28;
// The frame overlaps its tile by this much on every side: 24 + 2 * 2 gives FRAME_SIZE.
const int FRAME_MARGIN = 2;

using Texts = std::vector<std::unique_ptr<BMPText>>;

void drawTexts(sf::RenderWindow& window, const Texts& texts) {
    for (const auto& text : texts) {
        window.draw(*text);
    }
}

// One of the two screens run() can drive, through load, readInput and draw. An sf::Sprite keeps
// only a pointer to its texture, so the screen must stay in place once loaded; run() takes it by
// reference.
struct TitleScreen {
    ScrollingBackground background;
    sf::Texture titleTexture;
    sf::Sprite title;
    BMPFont font;
    Texts menu;
    std::size_t highlighted = 0;
    // Starts out different from highlighted, so the first readInput colours entry 0 even when no
    // key is down.
    std::size_t painted = 1;

    bool load() {
        if (!background.load() || !titleTexture.loadFromFile("data/title.png") ||
            !font.load("data/default_font.png", 6, 12, GLYPH_MAP)) {
            return false;
        }
        const char* const entries[] = {"Start Game", "Practice", "Window Mode", "Credits", "Exit"};
        int y = 100;
        for (const char* entry : entries) {
            menu.emplace_back(font.createText(160, y, entry, TextAlign::Center));
            y += font.glyphHeight + 2;
        }
        menu.emplace_back(font.createText(160, 224, "HI: 000000 (level 0)", TextAlign::Center));
        title.setTexture(titleTexture, true);
        // The width is unsigned, so it is cast before the subtraction; a picture wider than 320
        // then gets a negative left edge (400 wide gives -40) instead of wrapping round.
        title.setPosition(static_cast<float>(160 - static_cast<int>(titleTexture.getSize().x) / 2),
                          44.0f);
        return true;
    }

    // Takes the keys' present state rather than events. With both held Up wins, being tested last,
    // and texts are recoloured only when the choice changes.
    void readInput(const sf::RenderWindow&) {
        if (sf::Keyboard::isKeyPressed(sf::Keyboard::Down)) {
            highlighted = 1;
        }
        if (sf::Keyboard::isKeyPressed(sf::Keyboard::Up)) {
            highlighted = 0;
        }
        if (painted != highlighted) {
            menu[painted]->setColor(palette::plain);
            menu[highlighted]->setColor(palette::highlight);
            painted = highlighted;
        }
    }

    void draw(sf::RenderWindow& window) {
        // A fixed step per frame, not measured time, so the scrolling slows down if frames come
        // late.
        background.advance(1.0f / 60.0f);
        background.draw(window);
        window.draw(title);
        drawTexts(window, menu);
    }
};

struct PlayScreen {
    sf::Texture backdropTexture;
    sf::Texture tilesTexture;
    sf::Texture selectionTexture;
    sf::Sprite backdrop;
    sf::Sprite selection;
    bool selected = false;
    sf::Sprite tile;
    sf::RenderTexture canvas;
    sf::Sprite board;
    BMPFont font;
    BMPFont largeFont;
    Texts texts;

    bool load() {
        if (!backdropTexture.loadFromFile("data/play_bg.png") ||
            !tilesTexture.loadFromFile("data/tiles.png") ||
            !selectionTexture.loadFromFile("data/sel_tile.png") ||
            !font.load("data/default_font.png", 6, 12, GLYPH_MAP) ||
            !largeFont.load("data/large_font.png", 10, 20, GLYPH_MAP) ||
            !canvas.create(CELLS * PITCH, CELLS * PITCH)) {
            return false;
        }
        texts.emplace_back(font.createText(60, 5, "000000", TextAlign::Left));
        texts.emplace_back(largeFont.createText(260, 5, "Level 01", TextAlign::Right));
        texts.emplace_back(font.createText(268, 220, "30", TextAlign::Left));
        backdrop.setTexture(backdropTexture, true);
        tile.setTexture(tilesTexture, false);
        // Resets the sprite's rectangle to the whole canvas. The tile sprite needs no such reset,
        // as draw() picks its rectangle for each cell.
        board.setTexture(canvas.getTexture(), true);
        board.setPosition(static_cast<float>(BOARD_LEFT), static_cast<float>(BOARD_TOP));
        selection.setTexture(selectionTexture, false);
        selection.setTextureRect(sf::IntRect(0, 0, FRAME_SIZE, FRAME_SIZE));
        return true;
    }

    void readInput(const sf::RenderWindow& window) {
        // Window pixels go through the view first: pixel (300, 240) becomes (100, 80), which is
        // column 40 / 25 = 1 and row 50 / 25 = 2, and puts the frame at (83, 78).
        const sf::Vector2f p = window.mapPixelToCoords(sf::Mouse::getPosition(window));
        const int column = static_cast<int>(p.x - BOARD_LEFT) / PITCH;
        const int row = static_cast<int>(p.y - BOARD_TOP) / PITCH;
        // Division truncates towards zero, so a point just left of the board also gives column 0
        // (x = 50: -10 / 25); hence the separate tests against the board's left and top edges.
        selected = sf::Mouse::isButtonPressed(sf::Mouse::Left) && p.x > BOARD_LEFT &&
                   p.y > BOARD_TOP && column < CELLS && row < CELLS;
        selection.setPosition(static_cast<float>(BOARD_LEFT + column * PITCH - FRAME_MARGIN),
                              static_cast<float>(BOARD_TOP + row * PITCH - FRAME_MARGIN));
    }

    void draw(sf::RenderWindow& window) {
        // Transparent, so that the backdrop shows through the gaps between tiles.
        canvas.clear(sf::Color::Transparent);
        for (int cell = 0; cell < CELLS * CELLS; ++cell) {
            // A fixed pattern in which neighbours always differ: a step right adds 5 and a step
            // down 41, neither a multiple of 7. Cell 9 gives 46 % 7 = 4, cut from x = 96 and
            // placed at (25, 25).
            const int kind = (cell * 5 + cell / CELLS) % TILE_KINDS;
            tile.setTextureRect(sf::IntRect(kind * TILE, 0, TILE, TILE));
            tile.setPosition(static_cast<float>(cell % CELLS * PITCH),
                             static_cast<float>(cell / CELLS * PITCH));
            canvas.draw(tile);
        }
        // Finishes the canvas; its texture must be up to date before the board sprite is drawn
        // from it.
        canvas.display();
        window.draw(backdrop);
        drawTexts(window, texts);
        window.draw(board);
        if (selected) {
            window.draw(selection);
        }
    }
};

// Opens the window, loads the screen and loops until the window is closed. Returns the exit code:
// 1 when loading fails, otherwise 0.
template <typename Screen>
int run(Screen& screen) {
    sf::RenderWindow window(sf::VideoMode(960, 720, 32), "Brimvex!",
                            sf::Style::Titlebar | sf::Style::Close,
                            sf::ContextSettings(0, 0, 0, 2, 0));
    // The pacing happens inside display(), which sleeps off what is left of each sixtieth of a
    // second.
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
        screen.readInput(window);
        window.clear(sf::Color::Black);
        screen.draw(window);
        window.display();
    }
    return 0;
}

}  // namespace

// Exactly one argument picks the screen, which outlives the window opened in run(). Anything else
// prints the usage and returns 2, distinct from the 1 of a failed load.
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
