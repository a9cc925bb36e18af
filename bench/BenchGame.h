#pragma once

#include "app/Game.h"
#include "scene/ScriptedInput.h"
#include "support/TestGame.h"

class PlayScene;
class PlayState;

// The real Game with its real window (960x720, the 320x240 view), on whatever
// X display is set, with scripted input and a loop clock that hands out
// exactly one update per pass. Benchmarks put it on the screen they measure.
class BenchGame {
public:
    BenchGame() = default;
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Loads everything and opens the window, with vsync off so that showing a
    // frame costs what the drawing costs. False when the game cannot start.
    bool open();

    // The title menu, idle: a fresh title scene past its entry state.
    void showTitle();
    // A fresh game, its board dropped in and at rest.
    PlayScene& showPlay();
    // The pause menu of a fresh game, its latch released.
    PlayScene& showPause();

    void update(int updates = 1);

    TestGame test;
    Game& game = test.game;
    ScriptedInput& input = *test.input;

private:
    // Makes the scene current as the loop would, leaving and deleting the old one.
    void makeCurrent(Scene* scene);
};

// Sets up the heaviest update of play: the grabbed tile of column 0, slid down
// from row 3, aligns with row 4, where the seven other tiles are of its kind.
// The next update clears those eight tiles, raises the multiplier, completes
// the level's quota and adds nine floating texts (eight points and "LEVEL
// UP!") to the nine still afloat from the clear before.
void armEightTileClear(PlayScene& scene, ScriptedInput& input);
// Whether the update after armEightTileClear cleared and levelled up.
bool eightTileClearHappened(const PlayState& play);
// Puts a tile of some kind on every cell and every sprite on its cell.
void fillBoardAtRest(PlayState& play);

// The benchmark process's one game, open for the whole run.
BenchGame& benchGame();
void setBenchGame(BenchGame* game);
