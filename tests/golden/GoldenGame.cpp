#include "golden/GoldenGame.h"

#include <SFML/Graphics/Texture.hpp>
#include <cstdlib>
#include <iostream>

#include "gameplay/PlayState.h"
#include "play/PlayScene.h"
#include "title/MenuScene.h"

namespace {

// Long enough for a freshly dealt board to drop the 200 pixels onto its cells.
const int UPDATES_TO_SETTLE = 120;

}  // namespace

GoldenGame::GoldenGame() {
    // A best score of its own, so a save file lying in the working directory
    // never shows on the title.
    game.hiscore = 4180;
    game.hilevel = 3;
    game.createWindow();
}

void GoldenGame::startTitle() {
    auto* menu = new MenuScene();
    if (!menu->init(game)) {
        std::cerr << "the title scene did not load its pictures from data/" << std::endl;
        delete menu;
        std::exit(1);
    }
    game.setScene(menu);
}

void GoldenGame::startPlay(bool practice, unsigned seed) {
    std::srand(seed);
    game.toPlayScene(practice);
    game.setScene(game.nextScene);
    game.nextScene = nullptr;
    run(UPDATES_TO_SETTLE);
}

void GoldenGame::update() {
    game.scene->update(game);
    // As in the main loop: a scene asked for becomes current before the next
    // frame.
    if (game.nextScene != nullptr) {
        game.setScene(game.nextScene);
        game.nextScene = nullptr;
    }
}

void GoldenGame::drawFrame() {
    game.window.clear(sf::Color(0, 0, 0, 255));
    game.scene->draw(game.window);
}

void GoldenGame::run(int updates) {
    for (int i = 0; i < updates; ++i) {
        update();
        drawFrame();
        game.window.display();
    }
}

void GoldenGame::tap(sf::Keyboard::Key key) {
    input.press(key);
    run(1);
    input.release(key);
    run(1);
}

void GoldenGame::pointAt(float x, float y) {
    input.position = {x, y};
}

void GoldenGame::holdButton(bool held) {
    input.button = held;
}

void GoldenGame::setBoard(const std::vector<std::string>& rows) {
    PlayState& p = play();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const char k = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            p.setTile(c, r, k == '.' ? -1 : k - '0');
            p.tileSprite(c, r).setPosition(25.0f * static_cast<float>(c),
                                           25.0f * static_cast<float>(r));
        }
    }
}

sf::Image GoldenGame::capture() {
    drawFrame();
    // Read from the back buffer before it is shown: what a swap leaves there
    // is up to the driver.
    const sf::Vector2u size = game.window.getSize();
    sf::Texture copy;
    copy.create(size.x, size.y);
    copy.update(game.window);
    const sf::Image image = copy.copyToImage();
    game.window.display();
    return image;
}

PlayScene& GoldenGame::playScene() {
    return static_cast<PlayScene&>(*game.scene);
}

PlayState& GoldenGame::play() {
    return playScene().playState;
}

MenuScene& GoldenGame::menuScene() {
    return static_cast<MenuScene&>(*game.scene);
}
