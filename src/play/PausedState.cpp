/*
 * Runs a two-entry menu from polled input, with a latch that keeps a held control from acting
 * again. init needs the scene's defaultFont loaded, and must succeed before draw, which uses the
 * title. An update moves the backdrop, lets the pointer pick an entry, and only then tests the
 * latch that guards keys, fire and clicks.
 */
#include "play/PausedState.h"

#include "app/Game.h"
#include "gfx/BMPText.h"
#include "gfx/Palette.h"
#include "gfx/TextAlign.h"
#include "play/PlayScene.h"
#include "scene/Controls.h"

namespace {

const int CENTRE_X = 160;
const int TITLE_BOTTOM = 118;
const unsigned int RESUME = 0;
const unsigned int QUIT = 1;
}  // namespace

PausedState::~PausedState() {
    delete title;
}

bool PausedState::init(PlayScene* owner, Game&) {
    scene = owner;
    if (!background.load()) {
        return false;
    }
    const BMPFont& font = scene->defaultFont;
    const int h = font.glyphHeight;
    // With a glyph height of 12 the title starts at 118 - 12 = 106 and the list at 106 + 12 + 2 =
    // 120.
    const int titleTop = TITLE_BOTTOM - h;
    title = font.createText(CENTRE_X, titleTop, "PAUSED GAME", TextAlign::Center);
    title->setColor(palette::menuTitle);
    list.build(font, CENTRE_X, titleTop + h + 2, {"Resume", "Quit"});
    latch = true;
    return true;
}

void PausedState::enter() {
    background.reset();
    latch = true;
}

void PausedState::update(Game& game) {
    background.advance(game.step);
    Controls& controls = *game.controls;
    // Keyboard reads as released while switched off, so going on could clear the latch under a key
    // that is still down.
    if (!controls.enabled) {
        return;
    }
    // Asked before the latch test, so pointing works even while the latch is set.
    const bool pointed = pointAt(game);
    // A control or button still held from before (the key that moved the
    // highlight, a drag on the board) must be let go before it acts again.
    if (!controls.up() && !controls.down() && !controls.fire() && !game.leftButtonHeld()) {
        latch = false;
    } else if (latch) {
        return;
    }
    if (controls.up() && list.selectPrevious()) {
        moved(game);
    }
    if (controls.down() && list.selectNext()) {
        moved(game);
    }
    if (controls.fire() || (pointed && game.leftButtonHeld())) {
        take(game);
    }
}

bool PausedState::pointAt(Game& game) {
    const MenuList::Pointed pointed = list.pointAt(game.pointer(), game.leftButtonHeld());
    if (pointed == MenuList::Pointed::other) {
        game.playSound(0, game.selectBuffer);
    }
    return pointed != MenuList::Pointed::nothing;
}

void PausedState::moved(Game& game) {
    latch = true;
    game.playSound(0, game.selectBuffer);
}

void PausedState::take(Game& game) {
    game.playSound(0, game.selectBuffer);
    if (list.selected == RESUME) {
        // PlayScene pushed this state over the game, so popping makes the suspended game current
        // again.
        scene->popState();
    } else if (list.selected == QUIT) {
        game.toMenuScene();
    }
}

void PausedState::draw(sf::RenderWindow& window) {
    background.draw(window);
    window.draw(*title);
    list.draw(window);
}
