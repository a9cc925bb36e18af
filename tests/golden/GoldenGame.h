#pragma once

#include <SFML/Graphics/Image.hpp>
#include <string>
#include <vector>

#include "support/TestGame.h"

class PlayScene;
class PlayState;
class MenuScene;

// A Game in a real 960x720 window with the 320x240 view, scripted through the
// input seam and stepped one fixed update at a time. After every update a
// whole frame is drawn as the main loop draws it, so whatever one frame leaves
// behind in the board's canvas shows in the next.
class GoldenGame {
public:
    GoldenGame();

    // The title as the game starts it, with a best score on its bottom line.
    void startTitle();
    // A new game (or practice) dealt from the seed, entered the way the title
    // menu enters it, then left to drop in and come to rest.
    void startPlay(bool practice, unsigned seed);

    // Runs that many updates, each followed by a frame.
    void run(int updates);
    // Holds the key for one update, then lets everything go for one more.
    void tap(sf::Keyboard::Key key);
    void pointAt(float x, float y);
    void holdButton(bool held);

    // Sets every cell from eight rows of eight characters, top row first: '0'
    // to '6' a kind, '.' an empty cell; each tile stands on its cell.
    void setBoard(const std::vector<std::string>& rows);

    // Draws one more frame and reads the window back.
    sf::Image capture();

    PlayScene& playScene();
    PlayState& play();
    MenuScene& menuScene();

    TestGame test;
    Game& game = test.game;
    ScriptedInput& input = *test.input;

private:
    void update();
    void drawFrame();
};
