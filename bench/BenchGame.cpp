#include "BenchGame.h"

#include <cstdio>
#include <cstdlib>

#include "gameplay/BoardGeometry.h"
#include "gfx/AnimatedText.h"
#include "gfx/Animation.h"
#include "gfx/TextAlign.h"
#include "play/PlayScene.h"
#include "support/BoardPoints.h"
#include "support/SteppingClock.h"
#include "title/MenuScene.h"

using namespace boardGeometry;

namespace {

BenchGame* current = nullptr;

// A screen that did not come up as scripted would make every figure measured
// on it meaningless.
void expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "brimvex_bench: set-up failed: %s\n", what);
        std::abort();
    }
}

// Where the tile of cell (c, r) rests in the board's canvas.
sf::Vector2f restingPlace(int c, int r) {
    return {static_cast<float>(PITCH * c), static_cast<float>(PITCH * r)};
}

bool boardAtRest(PlayState& play) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (play.cell(c, r) < 0 || play.tileSprite(c, r).getPosition() != restingPlace(c, r)) {
                return false;
            }
        }
    }
    return !play.checkPending && !play.dragging;
}

const int GRAB_COLUMN = 0;
const int GRAB_ROW = 3;
const int ENTERED_ROW = 4;
const int KIND = 0;

// Any kind but KIND, varied so the board looks like one in play.
int otherKind(int column, int row) {
    return 1 + (column + 2 * row) % 6;
}

void clearAnimations(PlayState& play) {
    for (Animation* animation : play.animations) {
        delete animation;
    }
    play.animations.clear();
}

// The floating texts of an eight-tile clear at multiplier 1 on row `row`,
// and its "LEVEL UP!".
void floatClearTexts(PlayScene& scene, int row) {
    static const char* const POINTS[] = {"5", "5", "5", "25", "50", "80", "115", "155"};
    for (int c = 0; c < COLUMNS; ++c) {
        scene.playState.floatText(scene.defaultFont, cellCentreX(c), cellCentreY(row), POINTS[c],
                                  TextAlign::Center, 0.8f);
    }
    scene.playState.floatText(scene.largeFont, CENTRE_X, CENTRE_Y, "LEVEL UP!", TextAlign::Center,
                              1.6f);
}

}  // namespace

bool BenchGame::open() {
    if (!game.init()) {
        return false;
    }
    game.window.setVerticalSyncEnabled(false);
    delete game.clock;
    // Every pass of the loop sees exactly one step of time and never waits.
    game.clock = new SteppingClock(game.step);
    return true;
}

void BenchGame::makeCurrent(Scene* scene) {
    game.setScene(scene);
    game.nextScene = nullptr;
}

void BenchGame::update(int updates) {
    for (int i = 0; i < updates; ++i) {
        game.scene->update(game);
    }
}

void BenchGame::showTitle() {
    input.releaseAll();
    auto* menu = new MenuScene();
    expect(menu->init(game), "the title scene did not load");
    makeCurrent(menu);
    // The entry state hands over to the menu at once; the rest is idling.
    update(10);
    expect(menu->state == &menu->mainState, "the title menu is not showing");
}

PlayScene& BenchGame::showPlay() {
    input.releaseAll();
    game.toPlayScene(false);
    auto* scene = static_cast<PlayScene*>(game.nextScene);
    makeCurrent(scene);
    // The board drops 200 pixels at 7.5 % a settle pass, every other update.
    update(600);
    expect(scene->state == &scene->playState, "the game is not showing");
    expect(boardAtRest(scene->playState), "the board did not come to rest");
    return *scene;
}

PlayScene& BenchGame::showPause() {
    PlayScene& scene = showPlay();
    input.press(sf::Keyboard::Escape);
    update(1);
    input.releaseAll();
    update(10);
    expect(scene.state == &scene.pausedState, "the pause menu did not open");
    return scene;
}

void fillBoardAtRest(PlayState& play) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            play.setTile(c, r, otherKind(c, r));
            play.tileSprite(c, r).setPosition(restingPlace(c, r));
        }
    }
    play.settling = false;
    play.checkPending = false;
}

void armEightTileClear(PlayScene& scene, ScriptedInput& input) {
    PlayState& play = scene.playState;
    fillBoardAtRest(play);
    for (int c = 0; c < COLUMNS; ++c) {
        if (c != GRAB_COLUMN) {
            play.setTile(c, ENTERED_ROW, KIND);
        }
    }
    play.setTile(GRAB_COLUMN, GRAB_ROW, KIND);
    // The grabbed column has slid exactly one cell down.
    for (int r = 0; r < ROWS; ++r) {
        play.tileSprite(GRAB_COLUMN, r).setPosition(restingPlace(GRAB_COLUMN, r + 1));
    }

    // A vertical drag at full speed, downwards, from the middle of the grabbed cell.
    const sf::Vector2f start = cellCentre(GRAB_COLUMN, GRAB_ROW);
    play.dragStart = start;
    play.dragOffset = sf::Vector2f(0.0f, -80.0f);
    play.axisFactor = sf::Vector2f(0.0f, 1.0f);
    play.axisLocked = true;
    play.dragging = true;
    play.selection.visible = true;
    play.selection.sprite.setPosition(static_cast<float>(LEFT + PITCH * GRAB_COLUMN - FRAME_MARGIN),
                                      static_cast<float>(TOP + PITCH * ENTERED_ROW - FRAME_MARGIN));
    input.button = true;
    input.position = start + sf::Vector2f(0.0f, 80.0f);

    // Level 1 with one unit of its quota left; a fresh multiplier.
    play.score = 0;
    play.multiplier = 1;
    play.lastGroup = 3;
    play.level = 1;
    play.remaining = 1;

    clearAnimations(play);
    floatClearTexts(scene, 1);
}

bool eightTileClearHappened(const PlayState& play) {
    return play.score == 440 && play.level == 2 && play.multiplier == 6 &&
           play.animations.size() == 18;
}

BenchGame& benchGame() {
    return *current;
}

void setBenchGame(BenchGame* game) {
    current = game;
}
