/*
 * Turns cleared groups into level progress and runs the scramble button beside the board.
 * clearGroup calls progressStep once score and multiplier are updated, and progressStep calls
 * startLevel when the quota is used up. The button must be set up before scrambleStep runs, which
 * then deals a new board at most once per cooldown.
 */
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>

#include "app/Game.h"
#include "gameplay/BoardGeometry.h"
#include "gameplay/HudLayout.h"
#include "gameplay/PlayState.h"
#include "gfx/BMPText.h"
#include "gfx/Palette.h"
#include "play/PlayScene.h"
#include "scene/Controls.h"

using namespace boardGeometry;
using namespace hudLayout;

namespace {

const sf::Color HOVER_TINT = palette::highlight;
const sf::Color NORMAL_TINT = palette::plain;
const sf::Color COOLING_TINT = palette::darkened;
// Seconds between two scrambles.
const float SCRAMBLE_COOLDOWN = 1.0f;

// Left and top edges count as inside, right and bottom edges do not.
bool inside(const sf::FloatRect& bounds, const sf::Vector2f& p) {
    return bounds.left <= p.x && p.x < bounds.left + bounds.width && bounds.top <= p.y &&
           p.y < bounds.top + bounds.height;
}

}  // namespace

void PlayState::startLevel() {
    delete levelText;
    levelText = nullptr;
    // Added, not assigned, so an overshoot carries over: at -3 on entering level 2, remaining
    // becomes 2 * QUOTA_PER_LEVEL - 3.
    remaining += QUOTA_PER_LEVEL * level;
    levelText = scene->largeFont.createText(LEVEL_RIGHT, TOP_LINE, formatted("Level %02i", level),
                                            TextAlign::Right);
    if (level > 1) {
        floatText(scene->largeFont, CENTRE_X, CENTRE_Y, "LEVEL UP!", TextAlign::Center, 1.6f);
    }
}

void PlayState::progressStep(Game& game, int groupSize) {
    // Practice games have no levels and never touch the best score.
    if (practice) {
        return;
    }
    // multiplier already includes this group's gain: a group of 4 after one of 3 raises it from 1
    // to 2, so 6 comes off.
    remaining -= groupSize + multiplier;
    // At most one level per clear; whatever is left over counts toward the next one.
    if (remaining <= 0) {
        ++level;
        startLevel();
        game.playSound(1, game.levelUpBuffer);
    }
    // Tested after the level change, so hilevel records the level just reached.
    if (score > game.hiscore) {
        game.hiscore = score;
        game.hilevel = level;
    }
}

bool PlayState::setUpScrambleButton() {
    if (!scrambleTexture.loadFromFile("data/scramble.png")) {
        return false;
    }
    scrambleSprite.setTexture(scrambleTexture, true);
    // Right of the board, its bottom edge level with the board's.
    const int height = static_cast<int>(scrambleTexture.getSize().y);
    scrambleSprite.setPosition(static_cast<float>(SCRAMBLE_LEFT),
                               static_cast<float>(BOTTOM - height));
    scrambleHover = false;
    // Starts full, so the first scramble needs no wait.
    scrambleCooldown = SCRAMBLE_COOLDOWN;
    return true;
}

void PlayState::scrambleStep(Game& game) {
    if (scrambleCooldown < SCRAMBLE_COOLDOWN) {
        scrambleCooldown += game.step;
        if (scrambleCooldown < SCRAMBLE_COOLDOWN) {
            return;
        }
    }
    if (!game.controls->enabled) {
        return;
    }
    if (inside(scrambleSprite.getGlobalBounds(), game.pointer())) {
        scrambleHover = true;
        scrambleSprite.setColor(HOVER_TINT);
    } else if (scrambleHover) {
        // scrambleHover stays true during the cooldown, so a pointer that left meanwhile still
        // gets the dark tint removed here.
        scrambleHover = false;
        scrambleSprite.setColor(NORMAL_TINT);
    } else {
        return;
    }
    // Holding the mouse button over the sprite scrambles again after each cooldown.
    if (!scrambleHover || !game.leftButtonHeld()) {
        return;
    }
    // A new board right on its cells: nothing falls and no group is tested.
    dealBoard(0.0f);
    const sf::Vector2f at = scrambleSprite.getPosition();
    const int halfWidth = static_cast<int>(scrambleTexture.getSize().x / 2);
    floatText(scene->defaultFont, static_cast<int>(at.x + static_cast<float>(halfWidth)),
              static_cast<int>(at.y), "Scrambled!", TextAlign::Center, POPUP_TIME);
    scrambleSprite.setColor(COOLING_TINT);
    scrambleCooldown = 0.0f;
    game.playSound(0, game.scrambleBuffer);
}
