#include "title/MainState.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <cstdio>

#include "app/Game.h"
#include "gfx/BMPText.h"
#include "gfx/Palette.h"
#include "scene/Controls.h"
#include "title/MenuScene.h"

namespace {

enum Item : std::uint32_t { START_GAME, PRACTICE, DISPLAY_MODE, CREDITS, EXIT, ITEM_COUNT };

const int FIRST_ITEM_Y = 100;
const int HISCORE_Y = 224;

// Names the mode the game is in now, not the one the entry switches to.
const char* displayModeText(bool fullscreen) {
    return fullscreen ? "Fullscreen" : "Window Mode";
}

}  // namespace

MainState::~MainState() {
    for (BMPText* item : items) {
        delete item;
    }
    delete hiscoreText;
}

std::string MainState::hiscoreLine(std::int32_t score, std::int32_t level) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "HI: %.6i (level %i)", static_cast<int>(score),
                  static_cast<int>(level));
    return buffer;
}

BMPText* MainState::makeItem(std::uint32_t index, const std::string& text) const {
    const BMPFont& font = scene->defaultFont;
    const int row = static_cast<int>(index);
    return font.createText(160, FIRST_ITEM_Y + row * (font.glyphHeight + 2), text,
                           TextAlign::Center);
}

bool MainState::init(MenuScene* owner, Game& game) {
    scene = owner;
    highlightColour = palette::highlight;
    normalColour = palette::plain;
    const std::string texts[ITEM_COUNT] = {"Start Game", "Practice",
                                           displayModeText(game.fullscreen), "Credits", "Exit"};
    for (std::uint32_t i = 0; i < ITEM_COUNT; ++i) {
        items.push_back(makeItem(i, texts[i]));
        items.back()->setColor(normalColour);
    }
    selected = START_GAME;
    items[selected]->setColor(highlightColour);
    hiscoreText = scene->defaultFont.createText(
        160, HISCORE_Y, hiscoreLine(game.hiscore, game.hilevel), TextAlign::Center);
    return true;
}

void MainState::update(Game& game) {
    if (scene->latch || !game.controls->enabled) {
        return;
    }
    const bool hovered = hover(game);
    if (game.controls->up() && selected != 0) {
        moveSelection(game, selected - 1);
    }
    if (game.controls->down() && selected < items.size() - 1) {
        moveSelection(game, selected + 1);
    }
    if (game.controls->fire() || (hovered && game.leftButtonHeld())) {
        activate(game);
    }
}

void MainState::draw(sf::RenderWindow& window) {
    for (const BMPText* item : items) {
        window.draw(*item);
    }
    window.draw(*hiscoreText);
}

// A pointer resting where it last hit leaves a keyboard-moved highlight alone;
// it takes the highlight again once it moves or the button goes down.
bool MainState::hover(Game& game) {
    const sf::Vector2f m = game.pointer();
    if (m == lastMouse && !game.leftButtonHeld()) {
        return false;
    }
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (!items[i]->hitBoxContains(m)) {
            continue;
        }
        items[selected]->setColor(normalColour);
        if (i != selected) {
            game.playSound(0, game.selectBuffer);
        }
        highlight(i);
        lastMouse = m;
        return true;
    }
    return false;
}

void MainState::moveSelection(Game& game, std::uint32_t to) {
    items[selected]->setColor(normalColour);
    highlight(to);
    scene->latch = true;
    game.playSound(0, game.selectBuffer);
}

void MainState::highlight(std::uint32_t index) {
    selected = index;
    items[selected]->setColor(highlightColour);
}

void MainState::activate(Game& game) {
    switch (selected) {
        case START_GAME:
        case PRACTICE:
            // No latch: the play scene takes over right after this update.
            game.playSound(0, game.selectBuffer);
            game.toPlayScene(selected == PRACTICE);
            break;
        case DISPLAY_MODE:
            toggleDisplayMode(game);
            break;
        case CREDITS:
            openCredits(game);
            break;
        case EXIT:
            // Leaving from the title keeps the save file as it is on disk.
            game.quit = true;
            scene->latch = true;
            break;
        default:
            break;
    }
}

void MainState::toggleDisplayMode(Game& game) {
    game.playSound(0, game.selectBuffer);
    game.fullscreen = !game.fullscreen;
    game.createWindow();
    // Texts never change their characters, so the entry is built anew.
    delete items[DISPLAY_MODE];
    items[DISPLAY_MODE] = makeItem(DISPLAY_MODE, displayModeText(game.fullscreen));
    items[DISPLAY_MODE]->setColor(highlightColour);
    scene->latch = true;
}

void MainState::openCredits(Game& game) {
    game.playSound(0, game.selectBuffer);
    scene->pushState(&scene->creditsState);
    scene->latch = true;
}
