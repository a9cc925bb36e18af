#include "title/MenuScene.h"

#include "app/Game.h"
#include "gfx/GlyphMap.h"
#include "scene/Controls.h"

namespace {

const float TITLE_TOP = 44.0f;

}  // namespace

bool MenuScene::init(Game& game) {
    if (!background.load()) {
        return false;
    }
    if (!titleTexture.loadFromFile("data/title.png")) {
        return false;
    }
    titleSprite.setTexture(titleTexture, true);
    const int titleWidth = static_cast<int>(titleTexture.getSize().x);
    titleSprite.setPosition(static_cast<float>(160 - titleWidth / 2), TITLE_TOP);
    if (!defaultFont.load("data/default_font.png", 6, 12, GLYPH_MAP)) {
        return false;
    }
    // Whatever is still held when the title comes up (the key that left a game)
    // must be let go before the menu reacts.
    latch = true;
    const bool ready =
        entryState.init(this, game) && mainState.init(this, game) && creditsState.init(this, game);
    setState(&entryState);
    return ready;
}

void MenuScene::update(Game& game) {
    if (state != nullptr) {
        state->update(game);
    }
    if (!menuInputHeld(game)) {
        latch = false;
    }
    background.advance(game.step);
}

void MenuScene::draw(sf::RenderWindow& window) {
    background.draw(window);
    window.draw(titleSprite);
    if (state != nullptr) {
        state->draw(window);
    }
}

// Asked in this order; the first held one keeps the latch. The button counts
// even while the controls are off, Escape only while they are on.
bool MenuScene::menuInputHeld(Game& game) const {
    Controls& controls = *game.controls;
    return controls.up() || controls.down() || controls.fire() ||
           (controls.enabled && game.escapeHeld()) || game.leftButtonHeld();
}
