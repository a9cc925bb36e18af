#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/PlayFixture.h"
#include "play/PlayScene.h"
#include "support/TestGame.h"

namespace {

const unsigned SEED = 2026;
const sf::Keyboard::Key NO_KEY = sf::Keyboard::Unknown;

// One line of a recorded session: hold this input for that many updates; the
// pause menu is (or is not) showing afterwards.
struct Step {
    int updates;
    bool button;
    float x, y;
    sf::Keyboard::Key key;
    bool paused;
};

// Four slides, each pulling a tile down at full speed into the row below,
// top of the board first so that no refill reaches a later group:
//   (3, 0) into row 1: 3 tiles at x1, 15 points, multiplier stays 1
//   (2, 2) into row 3: 5 tiles at x1, 90 points, multiplier 3
//   a pause, "Resume" clicked
//   (2, 4) into row 5: 6 tiles at x3, 510 points, multiplier 4
//   (4, 6) into row 7: 3 tiles at x4, 60 points, at the board's edge; the
//   multiplier drops to 1 and the level rises
// Presses last two updates: an idle board alternates settle passes and input.
const Step SCRIPT[] = {
    {300, false, 0, 0, NO_KEY, false},  // the board drops in
    {2, true, 147, 42, NO_KEY, false},
    {20, true, 147, 242, NO_KEY, false},
    {300, false, 147, 242, NO_KEY, false},
    {2, true, 122, 92, NO_KEY, false},
    {20, true, 122, 292, NO_KEY, false},
    {300, false, 122, 292, NO_KEY, false},
    {1, false, 160, 126, sf::Keyboard::Escape, true},
    {40, false, 160, 126, NO_KEY, true},
    {1, true, 160, 126, NO_KEY, false},  // "Resume"
    {2, true, 160, 126, NO_KEY, false},  // still held on the board: grabs, never pulls
    {300, false, 160, 126, NO_KEY, false},
    {2, true, 122, 142, NO_KEY, false},
    {20, true, 122, 342, NO_KEY, false},
    {300, false, 122, 342, NO_KEY, false},
    {2, true, 172, 192, NO_KEY, false},
    {20, true, 172, 392, NO_KEY, false},
    {300, false, 172, 392, NO_KEY, false},
};

const std::vector<std::string> START = {
    "01234560", "43360123", "60123456", "11411012", "56012345", "00300061", "45601234", "01234110",
};

// The board after the four clears, gravity and refills; a letter is a new
// tile, 'a' the first one dealt after the starting board.
const std::vector<std::string> END = {
    "ijklopq0", "defgmn63", "0abch526", "41264152", "60420415", "56313041", "45602364", "01234230",
};

TEST(Replay, AShortGameWithFourClearsALevelUpAndAPause) {
    TestGame test;
    PlayDataDir dir;
    PlayScene scene;
    Game& game = test.game;
    game.hiscore = 100;
    game.hilevel = 1;
    std::srand(SEED);
    ASSERT_TRUE(scene.init(game));
    PlayState& play = scene.playState;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            play.setTile(c, r, START[r][c] - '0');
        }
    }

    int line = 0;
    for (const Step& step : SCRIPT) {
        test.input->releaseAll();
        test.input->button = step.button;
        test.input->position = {step.x, step.y};
        if (step.key != NO_KEY) {
            test.input->press(step.key);
        }
        for (int i = 0; i < step.updates; ++i) {
            scene.update(game);
        }
        EXPECT_EQ(scene.state == &scene.pausedState, step.paused) << "script line " << line;
        ++line;
    }

    EXPECT_EQ(play.score, 15 + 90 + 510 + 60);
    EXPECT_EQ(play.level, 2);
    // 25 less 4, 8, 10 and 4 units, then the quota of level 2.
    EXPECT_EQ(play.remaining, 49);
    EXPECT_EQ(play.multiplier, 1);
    EXPECT_EQ(play.lastGroup, 3);
    EXPECT_EQ(game.hiscore, 675);
    EXPECT_EQ(game.hilevel, 2);
    // The pause menu's "Resume" between the second and third clears; the last
    // clear ends at the edge and reaches level 2 on the other voice.
    EXPECT_EQ(test.sounds.all(), (Sounds{"score@0", "score@0", "select@0", "score@0", "limit@0",
                                         "levelup@1", "score@0"}));

    std::srand(SEED);
    for (int i = 0; i < 64; ++i) {
        std::rand();
    }
    std::string dealt;
    for (int i = 0; i < 17; ++i) {
        dealt += static_cast<char>('0' + std::rand() % 7);
    }
    std::vector<std::string> expected = END;
    for (std::string& row : expected) {
        for (char& k : row) {
            if (k >= 'a') {
                k = dealt[static_cast<std::size_t>(k - 'a')];
            }
        }
    }
    std::vector<std::string> board(8, std::string(8, '.'));
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            board[r][c] = static_cast<char>('0' + play.cell(c, r));
            EXPECT_EQ(play.tileSprite(c, r).getPosition(), sf::Vector2f(25.0f * c, 25.0f * r));
        }
    }
    EXPECT_EQ(board, expected);
}

}  // namespace
