#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "gameplay/PlayFixture.h"

namespace {

const std::vector<std::string> FULL_BOARD = {
    "01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "01234560",
};

sf::Vector2f cellAt(int c, int r) {
    return sf::Vector2f(25.0f * c, 25.0f * r);
}

// The kinds rand() deals next, as the game draws them.
std::vector<int> nextKinds(unsigned seed, int skip, int count) {
    std::srand(seed);
    for (int i = 0; i < skip; ++i) {
        std::rand();
    }
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) {
        kinds.push_back(std::rand() % 7);
    }
    return kinds;
}

// A settled full board with the listed cells of one column emptied, and the
// state as a clear leaves it.
void clearColumn(PlayFixture& f, int column, const std::vector<int>& rows) {
    f.setBoard(FULL_BOARD);
    for (int r : rows) {
        f.play.clearCell(column, r);
    }
    f.play.checkPending = true;
    f.play.settling = true;
}

}  // namespace

TEST(PlayStateBoard, StartingBoardWaitsTwoHundredPixelsAboveItsCellsInDealOrder) {
    // Cell (7, 7) is index 63: a shorter board would be written past its end.
    static_assert(std::tuple_size<decltype(PlayState::board)>::value == 64, "a kind per cell");
    static_assert(std::tuple_size<decltype(PlayState::tiles)>::value == 64, "a sprite per cell");
    PlayFixture f(PlayFixture::Normal, 7);
    ASSERT_TRUE(f.ready());
    const std::vector<int> kinds = nextKinds(7, 0, 64);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(f.play.tileSprite(c, r).getPosition(),
                      sf::Vector2f(25.0f * c, 25.0f * r - 200))
                << c << "," << r;
            EXPECT_EQ(f.play.cell(c, r), kinds[c + 8 * r]) << c << "," << r;
            EXPECT_EQ(f.play.tileSprite(c, r).getTextureRect(),
                      sf::IntRect(24 * kinds[c + 8 * r], 0, 24, 24));
        }
    }
    EXPECT_TRUE(f.play.checkPending);
    EXPECT_FALSE(f.play.settling);
}

TEST(PlayStateBoard, FirstSettleLandsTheBoardWithEmptyGravityAndRefill) {
    PlayFixture f(PlayFixture::Normal, 3);
    ASSERT_TRUE(f.ready());
    const std::vector<std::string> dealt = f.boardRows();
    f.settle();
    EXPECT_FALSE(f.play.checkPending);
    EXPECT_FALSE(f.play.settling);
    EXPECT_EQ(f.boardRows(), dealt);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(f.play.tileSprite(c, r).getPosition(), cellAt(c, r));
        }
    }
    // The refill drew no kinds: the next number is the 65th of the seed.
    const int next = std::rand();
    std::srand(3);
    for (int i = 0; i < 64; ++i) {
        std::rand();
    }
    EXPECT_EQ(next, std::rand());
}

TEST(PlayStateBoard, SettlePassCoversSevenAndAHalfPercentAndSnapsWithinAPixel) {
    struct Case {
        sf::Vector2f offset;  // from the cell
        sf::Vector2f after;   // from the cell, after one pass
        bool stillMoving;
    };
    const Case cases[] = {
        {{0.0f, -100.0f}, {0.0f, -92.5f}, true}, {{40.0f, 0.0f}, {37.0f, 0.0f}, true},
        {{0.6f, 0.0f}, {0.0f, 0.0f}, false},     {{0.0f, -0.6f}, {0.0f, 0.0f}, false},
        {{0.99f, -0.99f}, {0.0f, 0.0f}, false},  {{0.6f, -20.0f}, {0.0f, -18.5f}, true},
        {{1.0f, 0.0f}, {0.925f, 0.0f}, true},
    };
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    for (const Case& k : cases) {
        f.setBoard(FULL_BOARD);
        f.play.tileSprite(2, 5).setPosition(cellAt(2, 5) + k.offset);
        f.play.settlePass(f.game.step);
        const sf::Vector2f moved = f.play.tileSprite(2, 5).getPosition() - cellAt(2, 5);
        EXPECT_NEAR(moved.x, k.after.x, 1e-4) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(moved.y, k.after.y, 1e-4) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(f.play.settling, k.stillMoving) << k.offset.x << "," << k.offset.y;
    }
}

TEST(PlayStateBoard, EmptyCellsSpritesSettleToo) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.setBoard(FULL_BOARD);
    f.play.clearCell(4, 4);
    f.play.tileSprite(4, 4).setPosition(100.0f, 0.0f);
    f.play.settlePass(f.game.step);
    EXPECT_TRUE(f.play.settling);
    EXPECT_NEAR(f.play.tileSprite(4, 4).getPosition().y, 7.5f, 1e-4);
}

TEST(PlayStateBoard, ColumnClearedInRowsTwoToFourFallsAndRefillsStackedAbove) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    clearColumn(f, 3, {2, 3, 4});
    const unsigned seed = 11;
    std::srand(seed);
    f.run(1);  // nothing moves: gravity and refill in this very update
    const std::vector<int> kinds = nextKinds(seed, 0, 3);
    EXPECT_FALSE(f.play.checkPending);
    EXPECT_TRUE(f.play.settling);
    // Rows 0 and 1 ("3" and "4") moved down to rows 3 and 4, their sprites where they were.
    EXPECT_EQ(f.play.cell(3, 3), 3);
    EXPECT_EQ(f.play.cell(3, 4), 4);
    EXPECT_EQ(f.play.tileSprite(3, 3).getPosition(), cellAt(3, 0));
    EXPECT_EQ(f.play.tileSprite(3, 4).getPosition(), cellAt(3, 1));
    EXPECT_EQ(f.play.tileSprite(3, 4).getTextureRect(), sf::IntRect(96, 0, 24, 24));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(f.play.cell(3, r), kinds[r]);
        EXPECT_EQ(f.play.tileSprite(3, r).getPosition(), sf::Vector2f(75.0f, -75.0f + 25.0f * r));
    }
    for (int r = 5; r < 8; ++r) {
        EXPECT_EQ(f.play.cell(3, r), FULL_BOARD[r][3] - '0');
        EXPECT_EQ(f.play.tileSprite(3, r).getPosition(), cellAt(3, r));
    }
    // Every other column is untouched.
    std::vector<std::string> expected = FULL_BOARD;
    for (int r = 0; r < 8; ++r) {
        expected[r][3] = f.boardRows()[r][3];
    }
    EXPECT_EQ(f.boardRows(), expected);

    f.settle();
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(f.play.tileSprite(3, r).getPosition(), cellAt(3, r));
    }
}

TEST(PlayStateBoard, ColumnThatLostSevenCellsKeepsOneTileAtTheBottom) {
    // The board's edge columns as well: their neighbours in memory belong to other rows.
    for (int column : {6, 0, 7}) {
        SCOPED_TRACE(column);
        PlayFixture f;
        ASSERT_TRUE(f.ready());
        clearColumn(f, column, {0, 1, 3, 4, 5, 6, 7});
        std::srand(5);
        f.run(1);
        const std::vector<int> kinds = nextKinds(5, 0, 7);
        EXPECT_EQ(f.play.cell(column, 7), FULL_BOARD[2][column] - '0');
        EXPECT_EQ(f.play.tileSprite(column, 7).getPosition(), cellAt(column, 2));
        for (int r = 0; r < 7; ++r) {
            EXPECT_EQ(f.play.cell(column, r), kinds[r]) << r;
            EXPECT_EQ(f.play.tileSprite(column, r).getPosition(),
                      sf::Vector2f(25.0f * column, -175.0f + 25.0f * r))
                << r;
        }
        // Every other column is untouched.
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (c != column) {
                    EXPECT_EQ(f.play.cell(c, r), FULL_BOARD[r][c] - '0') << c << "," << r;
                    EXPECT_EQ(f.play.tileSprite(c, r).getPosition(), cellAt(c, r)) << c << "," << r;
                }
            }
        }
    }
}

TEST(PlayStateBoard, ColumnThatLostAllEightCellsRefillsEightStackedAbove) {
    // A horizontal slide can clear a whole column: the grabbed tile and seven of its kind.
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    clearColumn(f, 4, {0, 1, 2, 3, 4, 5, 6, 7});
    std::srand(9);
    f.run(1);
    const std::vector<int> kinds = nextKinds(9, 0, 8);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(f.play.cell(4, r), kinds[r]) << r;
    }
    // Row 7's search for holes below it stops at the board's edge: one pitch up, as row 6's.
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(f.play.tileSprite(4, r).getPosition(), sf::Vector2f(100.0f, -175.0f + 25.0f * r))
            << r;
    }
    EXPECT_EQ(f.play.tileSprite(4, 7).getPosition(), sf::Vector2f(100.0f, -25.0f));
}

TEST(PlayStateBoard, RefillDealsInRowMajorOrderAcrossColumns) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.setBoard(FULL_BOARD);
    f.play.clearCell(5, 0);
    f.play.clearCell(1, 0);
    f.play.clearCell(1, 1);
    std::srand(21);
    f.play.applyGravity();
    EXPECT_TRUE(f.play.refill());
    const std::vector<int> kinds = nextKinds(21, 0, 3);
    EXPECT_EQ(f.play.cell(1, 0), kinds[0]);
    EXPECT_EQ(f.play.cell(5, 0), kinds[1]);
    EXPECT_EQ(f.play.cell(1, 1), kinds[2]);
    EXPECT_EQ(f.play.tileSprite(1, 0).getPosition(), sf::Vector2f(25.0f, -50.0f));
    EXPECT_EQ(f.play.tileSprite(1, 1).getPosition(), sf::Vector2f(25.0f, -25.0f));
    EXPECT_EQ(f.play.tileSprite(5, 0).getPosition(), sf::Vector2f(125.0f, -25.0f));
    EXPECT_FALSE(f.play.refill());
}

TEST(PlayStateBoard, SetTileKeepsTheSpriteWhereItIs) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.play.tileSprite(0, 0).setPosition(13.0f, 17.0f);
    f.play.setTile(0, 0, 6);
    EXPECT_EQ(f.play.cell(0, 0), 6);
    EXPECT_EQ(f.play.tileSprite(0, 0).getTextureRect(), sf::IntRect(144, 0, 24, 24));
    EXPECT_EQ(f.play.tileSprite(0, 0).getPosition(), sf::Vector2f(13.0f, 17.0f));
    // An empty cell keeps the picture it showed last.
    f.play.setTile(0, 0, -1);
    EXPECT_EQ(f.play.cell(0, 0), -1);
    EXPECT_EQ(f.play.tileSprite(0, 0).getTextureRect(), sf::IntRect(144, 0, 24, 24));
}

TEST(PlayStateBoard, GravityWaitsUntilEverySpriteRestsOnItsCell) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    clearColumn(f, 2, {5});
    // A slid line still gliding back.
    for (int c = 0; c < 8; ++c) {
        f.play.tileSprite(c, 6).move(12.0f, 0.0f);
    }
    f.run(1);
    EXPECT_TRUE(f.play.checkPending);
    EXPECT_EQ(f.play.cell(2, 5), -1);
    int updates = 1;
    while (f.play.checkPending && updates < 1000) {
        f.run(1);
        ++updates;
    }
    // 12 pixels take 32 steps of 7.5 % to come within a pixel; the 33rd pass
    // snaps the line onto its cells, moves nothing and lets gravity run.
    EXPECT_EQ(updates, 33);
    EXPECT_EQ(f.play.cell(2, 5), FULL_BOARD[4][2] - '0');
    EXPECT_EQ(f.play.tileSprite(2, 0).getPosition(), sf::Vector2f(50.0f, -25.0f));
}
