/*
 * Turns held controls and pointer hits into menu actions, using a latch shared with the scene and
 * the credits page. update does nothing while the latch is set; MenuScene clears it after a state
 * update once no menu input is held, so the menu reacts again from the next update. Key moves, the
 * display switch, opening the credits and exit set it.
 */
#include "title/MainState.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <cstdio>

#include "app/Game.h"
#include "gfx/BMPText.h"
#include "scene/Controls.h"
#include "title/MenuScene.h"

namespace {

// The values are positions in the label list that init builds, so both must keep the same order.
enum Item : std::uint32_t { START_GAME, PRACTICE, DISPLAY_MODE, CREDITS, EXIT, ITEM_COUNT };

const int CENTRE_X = 160;
const int FIRST_ITEM_Y = 100;
const int HISCORE_Y = 224;

// Names the mode the game is in now, not the one the entry switches to.
const char* displayModeText(bool fullscreen) {
    return fullscreen ? "Fullscreen" : "Window Mode";
}

}  // namespace

MainState::~MainState() {
    delete hiscoreText;
}

std::string MainState::hiscoreLine(std::int32_t score, std::int32_t level) {
    char buffer[32];
    // Score 1234 at level 5 gives "HI: 001234 (level 5)". Two ten-digit numbers would need 33
    // characters, of which snprintf keeps 31 plus the terminator.
    std::snprintf(buffer, sizeof buffer, "HI: %.6i (level %i)", static_cast<int>(score),
                  static_cast<int>(level));
    return buffer;
}

bool MainState::init(MenuScene* owner, Game& game) {
    scene = owner;
    list.build(scene->defaultFont, CENTRE_X, FIRST_ITEM_Y,
               {"Start Game", "Practice", displayModeText(game.fullscreen), "Credits", "Exit"});
    // Built once from the values at this moment; update does not refresh it.
    hiscoreText = scene->defaultFont.createText(
        CENTRE_X, HISCORE_Y, hiscoreLine(game.hiscore, game.hilevel), TextAlign::Center);
    return true;
}

void MainState::update(Game& game) {
    if (scene->latch || !game.controls->enabled) {
        return;
    }
    const bool hovered = hover(game);
    if (game.controls->up() && list.selectPrevious()) {
        moved(game);
    }
    if (game.controls->down() && list.selectNext()) {
        moved(game);
    }
    if (game.controls->fire() || (hovered && game.leftButtonHeld())) {
        activate(game);
    }
}

void MainState::draw(sf::RenderWindow& window) {
    list.draw(window);
    window.draw(*hiscoreText);
}

bool MainState::hover(Game& game) {
    const MenuList::Pointed pointed = list.pointAt(game.pointer(), game.leftButtonHeld());
    if (pointed == MenuList::Pointed::other) {
        game.playSound(0, game.selectBuffer);
    }
    return pointed != MenuList::Pointed::nothing;
}

// The key that moved the highlight must be let go before the menu acts again.
void MainState::moved(Game& game) {
    scene->latch = true;
    game.playSound(0, game.selectBuffer);
}

void MainState::activate(Game& game) {
    switch (list.selected) {
        case START_GAME:
        case PRACTICE:
            // No latch: the play scene takes over right after this update.
            game.playSound(0, game.selectBuffer);
            game.toPlayScene(list.selected == PRACTICE);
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
    list.relabel(DISPLAY_MODE, displayModeText(game.fullscreen));
    // Without the latch a held key would switch the mode again at the next update.
    scene->latch = true;
}

void MainState::openCredits(Game& game) {
    game.playSound(0, game.selectBuffer);
    // Pushed rather than set, so that the credits page can pop back to this menu.
    scene->pushState(&scene->creditsState);
    // The credits page tests this latch too; without it the press that opened the page would close
    // it at the next update.
    scene->latch = true;
}
