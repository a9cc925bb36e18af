/*
 * Sets up the play screen, advances it in fixed steps and draws it. init has to succeed before the
 * first update or draw, since the pictures, the canvas and the scene pointer come from it. While
 * settling is set, update only moves tiles towards their cells and lets pop-ups run; otherwise the
 * pointer may act. checkPending holds a due gravity and refill run until settling ends.
 */
#include "gameplay/PlayState.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "app/Game.h"
#include "gameplay/BoardGeometry.h"
#include "gfx/Animation.h"
#include "gfx/BMPText.h"

// The text pointers start as null, and deleting null does nothing, so this also works after an
// init that failed part way.
PlayState::~PlayState() {
    delete levelText;
    delete scoreText;
    delete multiplierText;
    delete remainingText;
    for (Animation* animation : animations) {
        delete animation;
    }
}

bool PlayState::init(PlayScene* owner, Game& game) {
    scene = owner;
    if (!backgroundTexture.loadFromFile("data/play_bg.png")) {
        return false;
    }
    backgroundSprite.setTexture(backgroundTexture, true);
    backgroundSprite.setPosition(0.0f, 0.0f);
    // Room for the 200x200 board plus the ends of a slid line; no depth buffer.
    if (!canvas.create(256, 256, sf::ContextSettings())) {
        return false;
    }
    boardSprite.setTexture(canvas.getTexture());
    // Only the top-left 200x200 (25 x 8) of the 256-pixel canvas shows; the 56 pixels beyond it to
    // the right and below stay hidden.
    boardSprite.setTextureRect(sf::IntRect(0, 0, boardGeometry::SIZE, boardGeometry::SIZE));
    boardSprite.setPosition(static_cast<float>(boardGeometry::LEFT),
                            static_cast<float>(boardGeometry::TOP));
    if (!tileTexture.loadFromFile("data/tiles.png")) {
        return false;
    }
    // The starting board waits above the canvas and drops in once play settles.
    dealBoard(static_cast<float>(boardGeometry::SIZE));
    dragOffset = sf::Vector2f(0.0f, 0.0f);
    axisFactor = sf::Vector2f(0.0f, 0.0f);
    dragging = false;
    settling = false;
    checkPending = true;
    practice = game.practice;
    if (!selectionTexture.loadFromFile("data/sel_tile.png")) {
        return false;
    }
    selection = AnimatedSprite(selectionTexture, 28, 28, 0.2f, true, false);
    if (practice) {
        createPracticeLabel();
        if (!setUpScrambleButton()) {
            return false;
        }
    } else {
        remaining = 0;
        level = 1;
        startLevel();
    }
    lastGroup = 3;
    multiplier = 1;
    multiplierText = nullptr;
    score = 0;
    refreshTexts();
    return true;
}

void PlayState::update(Game& game) {
    if (settling) {
        settlePass(game.step);
        // Gravity waits until the slid line and everything else is back on its cells.
        if (!settling && checkPending) {
            applyGravity();
            if (refill()) {
                settling = true;
            }
            // Cleared even when refill placed nothing; new tiles settle without a second gravity
            // run unless the flag is set again.
            checkPending = false;
        }
    } else {
        if (practice && !dragging) {
            scrambleStep(game);
        }
        // Runs even if scrambleStep has just set settling, since the branch was already chosen.
        pointerStep(game);
    }
    stepAnimations(game);
}

void PlayState::draw(sf::RenderWindow& window) {
    window.draw(backgroundSprite);
    if (levelText != nullptr) {
        window.draw(*levelText);
    }
    if (scoreText != nullptr) {
        window.draw(*scoreText);
    }
    if (multiplier > 1 && multiplierText != nullptr) {
        window.draw(*multiplierText);
    }
    if (practice) {
        window.draw(scrambleSprite);
    } else if (remainingText != nullptr) {
        window.draw(*remainingText);
    }
    // Must come before boardSprite is drawn, which shows the canvas's texture.
    drawBoardIntoCanvas();
    window.draw(boardSprite);
    selection.draw(window);
    for (Animation* animation : animations) {
        animation->draw(window);
    }
}
