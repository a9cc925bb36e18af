#include "title/CreditsState.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "app/Game.h"
#include "gfx/BMPText.h"
#include "scene/Controls.h"
#include "title/MenuScene.h"

namespace {

// The blank rows are real one-space texts so that the rows below keep their places.
const char* const CREDIT_LINES[] = {
    "A game by the Brimvex! developers",
    "version 1.0.2",
    " ",
    "Programming / Graphics / Sound",
    "the Brimvex! developers",
    " ",
    "Copyright (C) 2026 the Brimvex! developers",
};

const int FIRST_LINE_Y = 100;

}  // namespace

CreditsState::~CreditsState() {
    for (BMPText* line : lines) {
        delete line;
    }
}

bool CreditsState::init(MenuScene* owner, Game&) {
    scene = owner;
    const BMPFont& font = scene->defaultFont;
    int y = FIRST_LINE_Y;
    for (const char* text : CREDIT_LINES) {
        lines.push_back(font.createText(160, y, text, TextAlign::Center));
        y += font.glyphHeight + 2;
    }
    return true;
}

void CreditsState::update(Game& game) {
    if (scene->latch) {
        return;
    }
    const bool enabled = game.controls->enabled;
    const bool leaving = game.controls->fire() || (enabled && game.escapeHeld()) ||
                         (game.leftButtonHeld() && enabled);
    if (!leaving) {
        return;
    }
    game.playSound(0, game.selectBuffer);
    // The key or button that closed the page must not act on the menu too.
    scene->latch = true;
    scene->popState();
}

void CreditsState::draw(sf::RenderWindow& window) {
    for (const BMPText* line : lines) {
        window.draw(*line);
    }
}
