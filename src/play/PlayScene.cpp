#include "play/PlayScene.h"

#include "app/Game.h"
#include "gfx/GlyphMap.h"
#include "scene/Controls.h"

bool PlayScene::init(Game& game) {
    if (!defaultFont.load("data/default_font.png", 6, 12, GLYPH_MAP) ||
        !largeFont.load("data/large_font.png", 10, 20, GLYPH_MAP)) {
        return false;
    }
    if (!playState.init(this, game) || !pausedState.init(this, game)) {
        return false;
    }
    setState(&playState);
    return true;
}

void PlayScene::update(Game& game) {
    if (state != nullptr) {
        state->update(game);
    }
    // Polled after the state's update, so the update in which Escape is first
    // seen is a whole one; a held Escape does nothing in the menu, and it
    // pauses again at once if it is still down when "Resume" is taken.
    if (game.controls->enabled && game.escapeHeld() && state != &pausedState) {
        pushState(&pausedState);
    }
}

void PlayScene::draw(sf::RenderWindow& window) {
    if (state != nullptr) {
        state->draw(window);
    }
}
