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
    for (BMPText* item : items) {
        delete item;
    }
    delete title;
}

bool PausedState::init(PlayScene* owner, Game&) {
    scene = owner;
    if (!background.load()) {
        return false;
    }
    highlightColour = palette::highlight;
    normalColour = palette::plain;
    const BMPFont& font = scene->defaultFont;
    const int h = font.glyphHeight;
    title = font.createText(CENTRE_X, TITLE_BOTTOM - h, "PAUSED GAME", TextAlign::Center);
    title->setColor(palette::menuTitle);
    int y = TITLE_BOTTOM - h + h + 2;
    for (const char* label : {"Resume", "Quit"}) {
        BMPText* item = font.createText(CENTRE_X, y, label, TextAlign::Center);
        items.push_back(item);
        item->setColor(normalColour);
        y += h + 2;
    }
    selected = RESUME;
    items[selected]->setColor(highlightColour);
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
    if (!controls.enabled) {
        return;
    }
    const bool pointed = pointAt(game);
    // A control or button still held from before (the key that moved the
    // highlight, a drag on the board) must be let go before it acts again.
    if (!controls.up() && !controls.down() && !controls.fire() && !game.leftButtonHeld()) {
        latch = false;
    } else if (latch) {
        return;
    }
    if (controls.up() && selected != 0) {
        select(selected - 1);
        latch = true;
        game.playSound(0, game.selectBuffer);
    }
    if (controls.down() && selected + 1 < items.size()) {
        select(selected + 1);
        latch = true;
        game.playSound(0, game.selectBuffer);
    }
    if (controls.fire() || (pointed && game.leftButtonHeld())) {
        take(game);
    }
}

bool PausedState::pointAt(Game& game) {
    const sf::Vector2f m = game.pointer();
    for (unsigned int i = 0; i < items.size(); ++i) {
        // A pointer resting where it last chose something must not take the
        // highlight back from the keys.
        if (m == lastMouse && !game.leftButtonHeld()) {
            return false;
        }
        // Edges count as inside, so the two entries' rectangles share no pixel
        // only because of the two-pixel gap between the lines.
        if (items[i]->hitBoxContains(m)) {
            if (i != selected) {
                game.playSound(0, game.selectBuffer);
            }
            select(i);
            lastMouse = m;
            return true;
        }
    }
    return false;
}

void PausedState::select(unsigned int index) {
    items[selected]->setColor(normalColour);
    selected = index;
    items[selected]->setColor(highlightColour);
}

void PausedState::take(Game& game) {
    game.playSound(0, game.selectBuffer);
    if (selected == RESUME) {
        scene->popState();
    } else if (selected == QUIT) {
        game.toMenuScene();
    }
}

void PausedState::draw(sf::RenderWindow& window) {
    background.draw(window);
    window.draw(*title);
    for (const BMPText* item : items) {
        window.draw(*item);
    }
}
