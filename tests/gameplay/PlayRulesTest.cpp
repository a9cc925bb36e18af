#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/PlayFixture.h"
#include "gfx/AnimatedText.h"
#include "gfx/BMPText.h"
#include "support/BoardPoints.h"

namespace {

// Kind (c + 3r) mod 7: no slide of any line ever lines a tile up with two of
// its kind, so nothing clears unless a test plants a group.
std::vector<std::string> calmRows() {
    std::vector<std::string> rows(8, std::string(8, '0'));
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            rows[r][c] = static_cast<char>('0' + (c + 3 * r) % 7);
        }
    }
    return rows;
}

int calmKind(int c, int r) {
    return (c + 3 * r) % 7;
}

// The characters a text shows, read back from its glyph rectangles.
std::string shown(const BMPText& text, const BMPFont& font) {
    std::string s;
    for (const sf::Sprite* glyph : text.sprites) {
        s +=
            font.glyphMap[static_cast<std::size_t>(glyph->getTextureRect().left / font.glyphWidth)];
    }
    return s;
}

struct Floating {
    std::string text;
    sf::Vector2f topLeft;
    int width;
};

class PlayRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.ready());
        f.settle();
        f.setBoard(calmRows());
    }

    void press(sf::Vector2f p) {
        f.input.button = true;
        f.input.position = p;
        f.run(1);
    }

    void pull(sf::Vector2f p, int updates = 1) {
        f.input.position = p;
        f.run(updates);
    }

    // Grabs (c, r) and pulls it down at full speed until the drag ends.
    void dragDownUntilItEnds(int c, int r) {
        press(cellCentre(c, r));
        f.input.position = cellCentre(c, r) + sf::Vector2f(0.0f, 200.0f);
        for (int i = 0; i < 200 && f.play.dragging; ++i) {
            f.run(1);
        }
        ASSERT_FALSE(f.play.dragging);
    }

    void release() {
        f.input.button = false;
        f.run(1);
    }

    sf::Vector2f at(int c, int r) { return f.play.tileSprite(c, r).getPosition(); }

    std::vector<Floating> floating(const BMPFont& font) {
        std::vector<Floating> texts;
        for (Animation* a : f.play.animations) {
            auto* t = dynamic_cast<AnimatedText*>(a);
            if (t != nullptr && !t->text->sprites.empty() &&
                t->text->sprites[0]->getTexture() == &font.texture) {
                texts.push_back(
                    {shown(*t->text, font), t->text->sprites[0]->getPosition(), t->text->width});
            }
        }
        return texts;
    }

    // Everything heard since the last call.
    Sounds heard() { return f.test.sounds.take(); }

    PlayFixture f;
};

TEST_F(PlayRules, APressOnTheBorderStartsNothingAndOnePixelInsideGrabs) {
    const sf::Vector2f points[] = {{60, 230}, {60, 100}, {160, 230}, {260, 100}, {160, 30}};
    for (sf::Vector2f p : points) {
        press(p);
        EXPECT_FALSE(f.play.dragging) << p.x << "," << p.y;
        EXPECT_FALSE(f.play.selection.visible);
        release();
        f.settle();
    }
    // One pixel inside each edge and corner begins one, framed on the cell there.
    const struct {
        sf::Vector2f at;
        sf::Vector2f frame;
    } inside[] = {{{61, 100}, {58, 78}},    {{259, 100}, {233, 78}}, {{160, 31}, {158, 28}},
                  {{160, 229}, {158, 203}}, {{61, 229}, {58, 203}},  {{259, 31}, {233, 28}}};
    for (const auto& k : inside) {
        press(k.at);
        EXPECT_TRUE(f.play.dragging) << k.at.x << "," << k.at.y;
        EXPECT_TRUE(f.play.selection.visible);
        EXPECT_EQ(f.play.selection.sprite.getPosition(), k.frame) << k.at.x << "," << k.at.y;
        release();
        f.settle();
    }
}

TEST_F(PlayRules, AHeldPointerThatMovesOntoTheBoardBeginsThereFramed) {
    press({30, 110});
    EXPECT_FALSE(f.play.dragging);
    pull(cellCentre(3, 2));
    EXPECT_TRUE(f.play.dragging);
    EXPECT_EQ(f.play.dragStart, cellCentre(3, 2));
    EXPECT_EQ(f.play.selection.sprite.getPosition(), sf::Vector2f(25 * 3 + 58, 25 * 2 + 28));
}

TEST_F(PlayRules, TheAxisLocksAboveTwoPixelsAndEqualPullsLockVertical) {
    const sf::Vector2f start = cellCentre(2, 3);
    press(start);
    pull(start - sf::Vector2f(2.9f, 2.9f), 3);
    EXPECT_FALSE(f.play.axisLocked);
    EXPECT_EQ(f.play.dragOffset, sf::Vector2f(0, 0));
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(at(c, 3), sf::Vector2f(25.0f * c, 75));
    }
    EXPECT_EQ(at(2, 0), sf::Vector2f(50, 0));

    pull(start - sf::Vector2f(3, 3));
    EXPECT_TRUE(f.play.axisLocked);
    EXPECT_EQ(f.play.axisFactor, sf::Vector2f(0, 1));
    EXPECT_EQ(f.play.dragOffset, sf::Vector2f(0, 3));
    // The column moves up; the row stays.
    EXPECT_LT(at(2, 3).y, 75.0f);
    EXPECT_EQ(at(2, 3).x, 50.0f);
    EXPECT_EQ(at(3, 3), sf::Vector2f(75, 75));

    // The axis holds even when the pull turns mostly sideways.
    pull(start - sf::Vector2f(40, 3));
    EXPECT_EQ(f.play.axisFactor, sf::Vector2f(0, 1));
    EXPECT_EQ(f.play.dragOffset, sf::Vector2f(0, 3));
}

TEST_F(PlayRules, APullAlongTheColumnOnlyLocksVerticalForGood) {
    const sf::Vector2f start = cellCentre(2, 3);
    press(start);
    pull(start - sf::Vector2f(1, 5));
    EXPECT_TRUE(f.play.axisLocked);
    EXPECT_EQ(f.play.axisFactor, sf::Vector2f(0, 1));
    pull(start - sf::Vector2f(40, 5));
    EXPECT_EQ(f.play.axisFactor, sf::Vector2f(0, 1));
    EXPECT_EQ(at(2, 2).x, 50.0f);
    EXPECT_EQ(at(0, 3), sf::Vector2f(0, 75));
}

TEST_F(PlayRules, AWiderPullLocksHorizontal) {
    press(cellCentre(2, 3));
    pull(cellCentre(2, 3) + sf::Vector2f(4, 3));
    EXPECT_EQ(f.play.axisFactor, sf::Vector2f(1, 0));
    EXPECT_EQ(f.play.dragOffset, sf::Vector2f(-4, 0));
    EXPECT_GT(at(0, 3).x, 0.0f);
    EXPECT_EQ(at(2, 2), sf::Vector2f(50, 50));
}

TEST_F(PlayRules, ThePullIsClampedToEightyPixels) {
    struct Case {
        float pull;
        float moved;
    };
    const Case cases[] = {{200, 2}, {80, 2}, {-200, -2}, {40, 1}};
    for (const Case& k : cases) {
        f.setBoard(calmRows());
        press(cellCentre(3, 3));
        pull(cellCentre(3, 3) + sf::Vector2f(k.pull, 0));
        EXPECT_EQ(f.play.dragOffset.x, -std::min(80.0f, std::max(-80.0f, k.pull)));
        EXPECT_EQ(at(3, 3).x, 75 + k.moved) << k.pull;
        EXPECT_EQ(at(0, 3).x, 0 + k.moved) << k.pull;
        EXPECT_EQ(f.play.selection.sprite.getPosition().x, 25 * 3 + 58 + k.moved);
        release();
        f.settle();
    }
}

TEST_F(PlayRules, ReleasingMidSlideLeavesTheBoardAndTheLineGlidesBack) {
    const std::vector<std::string> before = f.boardRows();
    press(cellCentre(4, 4));
    pull(cellCentre(4, 4) + sf::Vector2f(0, 60), 10);
    EXPECT_EQ(at(4, 4).y, 100 + 10 * 1.5f);
    release();
    EXPECT_FALSE(f.play.dragging);
    EXPECT_TRUE(f.play.settling);
    EXPECT_FALSE(f.play.selection.visible);
    EXPECT_EQ(f.boardRows(), before);
    f.settle();
    EXPECT_EQ(f.boardRows(), before);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(at(4, r), sf::Vector2f(100, 25.0f * r));
    }
    EXPECT_EQ(f.play.score, 0);
}

TEST_F(PlayRules, DisabledControlsEndADragLikeARelease) {
    const std::vector<std::string> before = f.boardRows();
    press(cellCentre(1, 1));
    pull(cellCentre(1, 1) + sf::Vector2f(50, 0), 5);
    ASSERT_TRUE(f.play.dragging);
    const int frame = f.play.selection.frame;
    const float elapsed = f.play.selection.elapsed;
    f.game.controls->enabled = false;
    f.run(1);
    EXPECT_FALSE(f.play.dragging);
    EXPECT_TRUE(f.play.settling);
    EXPECT_FALSE(f.play.selection.visible);
    EXPECT_EQ(f.play.selection.frame, frame);
    EXPECT_EQ(f.play.selection.elapsed, elapsed);
    f.settle();
    EXPECT_EQ(f.boardRows(), before);
    EXPECT_EQ(at(0, 1), sf::Vector2f(0, 25));
    // Held button, controls still off: nothing begins.
    f.run(1);
    EXPECT_FALSE(f.play.dragging);
}

TEST_F(PlayRules, TheSelectionFrameAdvancesWhileTheButtonIsHeldOffTheBoard) {
    f.play.selection.elapsed = 0.0f;
    const int frame = f.play.selection.frame;
    press({20, 20});
    f.run(15);
    EXPECT_EQ(f.play.selection.frame, (frame + 1) % f.play.selection.frameCount);
    EXPECT_FALSE(f.play.selection.visible);
}

TEST_F(PlayRules, ARowZeroTileDraggedUpStopsAtOnceWithTheLimitSound) {
    press(cellCentre(2, 0));
    pull(cellCentre(2, 0) - sf::Vector2f(0, 30));
    EXPECT_FALSE(f.play.dragging);
    EXPECT_TRUE(f.play.settling);
    EXPECT_FALSE(f.play.selection.visible);
    EXPECT_EQ(at(2, 0), sf::Vector2f(50, 0));
    EXPECT_EQ(heard(), Sounds{"limit@0"});
    EXPECT_EQ(f.play.score, 0);
}

TEST_F(PlayRules, ARowSevenTileDraggedDownStopsAfterOneStepAtY177) {
    press(cellCentre(5, 7));
    pull(cellCentre(5, 7) + sf::Vector2f(0, 200));
    EXPECT_TRUE(f.play.dragging);
    EXPECT_EQ(at(5, 7).y, 177.0f);
    EXPECT_EQ(heard(), Sounds{});
    f.run(1);
    EXPECT_FALSE(f.play.dragging);
    EXPECT_EQ(at(5, 7).y, 177.0f);
    EXPECT_EQ(at(5, 0).y, 2.0f);
    EXPECT_EQ(heard(), Sounds{"limit@0"});
    EXPECT_EQ(f.play.score, 0);
}

TEST_F(PlayRules, ARowStopsAtTheLeftAndRightEdgesLikeAColumn) {
    struct Case {
        int column;
        float pull;       // pointer x from the grab, full speed either way
        int stepsMoved;   // updates that moved the row before it stopped
        float stoppedAt;  // the grabbed tile's x when the limit ended the drag
    };
    // The limits are strict, x below 1 and above 175: a row pulled slowly (a
    // quarter pixel a step) stops at 0.75 and at 175.25, one at full speed from
    // column 1 passes x 1 and stops at -1.
    const Case cases[] = {{0, -200, 0, 0},   {7, 200, 1, 177},    {6, 200, 13, 176},
                          {1, -200, 13, -1}, {1, -10, 97, 0.75f}, {6, 10, 101, 175.25f}};
    for (const Case& k : cases) {
        f.input.button = false;
        f.settle();
        f.setBoard(calmRows());
        f.test.sounds.clear();
        press(cellCentre(k.column, 5));
        f.input.position = cellCentre(k.column, 5) + sf::Vector2f(k.pull, 0);
        int updates = 0;
        while (f.play.dragging && updates < 200) {
            f.run(1);
            ++updates;
        }
        EXPECT_EQ(updates, k.stepsMoved + 1) << k.column;
        EXPECT_EQ(at(k.column, 5), sf::Vector2f(k.stoppedAt, 125)) << k.column;
        EXPECT_EQ(at(0, 5).x, k.stoppedAt - 25.0f * k.column) << k.column;
        EXPECT_EQ(at(k.column, 4), sf::Vector2f(25.0f * k.column, 100)) << k.column;
        EXPECT_EQ(heard(), Sounds{"limit@0"}) << k.column;
        EXPECT_EQ(f.play.score, 0);
        EXPECT_EQ(f.boardRows(), calmRows());
    }
}

TEST_F(PlayRules, ATileDraggedIntoTheNextRowBesideTwoOfItsKindClearsThree) {
    const int k = calmKind(2, 3);
    f.play.setTile(0, 4, k);
    f.play.setTile(1, 4, k);
    const int entered = f.play.cell(2, 4);
    press(cellCentre(2, 3));
    pull(cellCentre(2, 3) + sf::Vector2f(0, 200), 13);
    ASSERT_TRUE(f.play.dragging);
    EXPECT_EQ(at(2, 3).y, 101.0f);
    f.run(1);  // at 101 the tile is within two pixels of row 4
    EXPECT_FALSE(f.play.dragging);
    EXPECT_EQ(f.play.score, 15);
    EXPECT_EQ(f.play.cell(2, 3), -1);
    EXPECT_EQ(f.play.cell(1, 4), -1);
    EXPECT_EQ(f.play.cell(0, 4), -1);
    EXPECT_EQ(f.play.cell(2, 4), entered);
    EXPECT_EQ(f.play.cell(3, 4), calmKind(3, 4));
    EXPECT_TRUE(f.play.checkPending);
    EXPECT_TRUE(f.play.settling);
    EXPECT_FALSE(f.play.selection.visible);
    EXPECT_EQ(f.play.multiplier, 1);
    EXPECT_EQ(f.play.lastGroup, 3);
    EXPECT_EQ(heard(), Sounds{"score@0"});
    // The cleared line does not move on in the update that cleared it.
    EXPECT_EQ(at(2, 3).y, 101.0f);
}

// Tile (3, 3) pulled one cell each way, beside one tile of its kind on each
// side of the cell it enters: every direction makes the same group of three.
TEST_F(PlayRules, EveryPullDirectionMakesAGroupInTheCellItEnters) {
    struct Pull {
        const char* name;
        sf::Vector2f towards;
        sf::Vector2i entered;
        sf::Vector2i across;     // the group's direction through the entered cell
        sf::Vector2f clearedAt;  // the grabbed tile's canvas position when the group clears
    };
    // At full speed the tile moves 2 pixels a step and first stands within two
    // pixels of the cell at 51 or 101; a slow pull of 10 (a quarter pixel a
    // step) fires at 51.75, the first position whose whole pixels are 51, and not before.
    const Pull pulls[] = {{"row left", {-200, 0}, {2, 3}, {0, 1}, {51, 75}},
                          {"row right", {200, 0}, {4, 3}, {0, 1}, {101, 75}},
                          {"column up", {0, -200}, {3, 2}, {1, 0}, {75, 51}},
                          {"column down", {0, 200}, {3, 4}, {1, 0}, {75, 101}},
                          {"column up, slowly", {0, -10}, {3, 2}, {1, 0}, {75, 51.75f}}};
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.name);
        PlayFixture g;
        ASSERT_TRUE(g.ready());
        g.settle();
        g.setBoard(calmRows());
        const int kind = calmKind(3, 3);
        const sf::Vector2i before = p.entered - p.across;
        const sf::Vector2i after = p.entered + p.across;
        g.play.setTile(before.x, before.y, kind);
        g.play.setTile(after.x, after.y, kind);
        // The cells beyond hold another kind, so the group is exactly three.
        const sf::Vector2i beyond[] = {before - p.across, after + p.across};
        for (sf::Vector2i b : beyond) {
            g.play.setTile(b.x, b.y, (kind + 1) % 7);
        }
        g.input.button = true;
        g.input.position = cellCentre(3, 3);
        g.run(1);
        g.input.position = cellCentre(3, 3) + p.towards;
        for (int i = 0; i < 200 && g.play.dragging; ++i) {
            g.run(1);
        }
        EXPECT_FALSE(g.play.dragging);
        EXPECT_EQ(g.play.tileSprite(3, 3).getPosition(), p.clearedAt);
        EXPECT_EQ(g.play.score, 15);
        EXPECT_EQ(g.test.sounds.all(), Sounds{"score@0"});
        EXPECT_EQ(g.play.cell(3, 3), -1);
        EXPECT_EQ(g.play.cell(before.x, before.y), -1);
        EXPECT_EQ(g.play.cell(after.x, after.y), -1);
        EXPECT_NE(g.play.cell(p.entered.x, p.entered.y), -1);
    }
}

TEST_F(PlayRules, GroupsAcrossAHorizontalSlideAreFoundToo) {
    const int k = calmKind(3, 2);
    f.play.setTile(4, 0, k);
    f.play.setTile(4, 1, k);
    f.play.setTile(4, 3, k);
    f.play.setTile(4, 4, (k + 3) % 7);
    press(cellCentre(3, 2));
    f.input.position = cellCentre(3, 2) + sf::Vector2f(200, 0);
    for (int i = 0; i < 20 && f.play.dragging; ++i) {
        f.run(1);
    }
    EXPECT_EQ(f.play.score, 40);
    EXPECT_EQ(f.play.multiplier, 2);
    for (sf::Vector2i g : {sf::Vector2i(3, 2), {4, 1}, {4, 0}, {4, 3}}) {
        EXPECT_EQ(f.play.cell(g.x, g.y), -1) << g.x << "," << g.y;
    }
    EXPECT_EQ(f.play.cell(4, 2), calmKind(4, 2));
    EXPECT_EQ(heard(), Sounds{"score@0"});
}

TEST_F(PlayRules, ALimitAndAGroupInTheSameUpdateScoreTheGroupAndTheScoreSoundIsLast) {
    const int k = calmKind(3, 6);
    f.play.setTile(4, 7, k);
    f.play.setTile(5, 7, k);
    dragDownUntilItEnds(3, 6);
    EXPECT_EQ(at(3, 6).y, 176.0f);
    EXPECT_EQ(f.play.score, 15);
    EXPECT_EQ(f.play.cell(5, 7), -1);
    EXPECT_EQ(heard(), (Sounds{"limit@0", "score@0"}));
}

TEST_F(PlayRules, GroupsOfThreeToEightScoreTheTableAndRaiseTheMultiplier) {
    struct Case {
        int size;
        int points;
    };
    const Case cases[] = {{3, 15}, {4, 40}, {5, 90}, {6, 170}, {7, 285}, {8, 440}};
    for (const Case& k : cases) {
        PlayFixture g;
        ASSERT_TRUE(g.ready());
        g.settle();
        g.setBoard(calmRows());
        // Tile (0, 3) is pulled into row 4, where the k.size - 1 cells right
        // of its column hold its kind and the next does not.
        const int kind = calmKind(0, 3);
        for (int c = 1; c < k.size; ++c) {
            g.play.setTile(c, 4, kind);
        }
        if (k.size < 8) {
            g.play.setTile(k.size, 4, (kind + 1) % 7);
        }
        g.input.button = true;
        g.input.position = cellCentre(0, 3);
        g.run(1);
        g.input.position = cellCentre(0, 3) + sf::Vector2f(0, 200);
        g.run(14);
        EXPECT_FALSE(g.play.dragging) << k.size;
        EXPECT_EQ(g.play.score, k.points) << k.size;
        // A first group of 4 already lifts the multiplier to 2.
        EXPECT_EQ(g.play.multiplier, 1 + k.size - 3) << k.size;
        EXPECT_EQ(g.play.lastGroup, k.size);
        for (int c = 1; c < k.size; ++c) {
            EXPECT_EQ(g.play.cell(c, 4), -1) << k.size << " column " << c;
        }
        EXPECT_EQ(g.play.cell(0, 4), calmKind(0, 4));
        EXPECT_EQ(g.test.sounds.all(), Sounds{"score@0"}) << k.size;
    }
}

TEST_F(PlayRules, FourTilesFloatTheirPointsCentredInTheirCells) {
    const int k = calmKind(3, 3);
    f.play.setTile(2, 4, k);
    f.play.setTile(1, 4, k);
    f.play.setTile(4, 4, k);
    f.play.setTile(0, 4, (k + 1) % 7);
    dragDownUntilItEnds(3, 3);
    ASSERT_EQ(f.play.score, 40);
    const std::vector<Floating> texts = floating(f.scene.defaultFont);
    ASSERT_EQ(texts.size(), 4u);
    // The grabbed tile first, then leftward, then rightward; each centred in its
    // cell, already risen by one update.
    const struct {
        const char* text;
        int c, r;
    } expected[] = {{"5", 3, 3}, {"5", 2, 4}, {"5", 1, 4}, {"25", 4, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        const int width = 6 * static_cast<int>(std::string(expected[i].text).size());
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].width, width);
        EXPECT_EQ(texts[i].topLeft.x, 25 * expected[i].c + 72 - width / 2);
        EXPECT_FLOAT_EQ(texts[i].topLeft.y, 25 * expected[i].r + 42 - 0.375f);
    }
    for (Animation* a : f.play.animations) {
        EXPECT_FLOAT_EQ(dynamic_cast<AnimatedText&>(*a).duration, 0.8f);
    }
    EXPECT_EQ(heard(), Sounds{"score@0"});
}

TEST_F(PlayRules, GrowingGroupsRaiseTheMultiplierAndASmallerOneDropsIt) {
    struct Clear {
        int size;
        int points;
        int multiplier;
        Sounds sounds;
    };
    // The fourth clear uses up the first level's quota.
    const Clear sequence[] = {{3, 15, 1, {"score@0"}},
                              {4, 40, 2, {"score@0"}},
                              {5, 180, 3, {"score@0"}},
                              {5, 270, 3, {"levelup@1", "score@0"}},
                              {3, 45, 1, {"score@0"}}};
    int total = 0;
    for (const Clear& k : sequence) {
        f.input.button = false;
        f.settle();
        f.setBoard(calmRows());
        // Tile (3, 1) pulled into row 2 beside k.size - 1 of its kind: two to
        // its left, the rest to its right.
        const int kind = calmKind(3, 1);
        f.play.setTile(0, 2, (kind + 1) % 7);
        const int cells[] = {2, 1, 4, 5};
        for (int i = 0; i < k.size - 1; ++i) {
            f.play.setTile(cells[i], 2, kind);
        }
        dragDownUntilItEnds(3, 1);
        total += k.points;
        EXPECT_EQ(f.play.score, total) << k.size;
        EXPECT_EQ(f.play.multiplier, k.multiplier) << k.size;
        EXPECT_EQ(heard(), k.sounds) << k.size;
    }
    bool lostThree = false;
    for (const Floating& t : floating(f.scene.largeFont)) {
        if (t.text == "x3") {
            lostThree = true;
            EXPECT_EQ(t.topLeft.x, 30.0f);
            EXPECT_FLOAT_EQ(t.topLeft.y, 32 - 0.375f);
        }
    }
    EXPECT_TRUE(lostThree);
}

// A group smaller than the last drops the multiplier to 1; a lost x2 or more
// floats beside the board, a multiplier of 1 has nothing to lose.
TEST_F(PlayRules, ASmallerGroupFloatsTheLostMultiplierFromTwoOn) {
    struct Case {
        int multiplier;
        std::vector<std::string> popups;
    };
    const Case cases[] = {{1, {}}, {2, {"x2"}}, {3, {"x3"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.multiplier);
        PlayFixture g;
        ASSERT_TRUE(g.ready());
        g.settle();
        g.setBoard(calmRows());
        // Tile (3, 1) pulled into row 2 beside two of its kind on its left.
        const int kind = calmKind(3, 1);
        g.play.setTile(2, 2, kind);
        g.play.setTile(1, 2, kind);
        g.play.setTile(0, 2, (kind + 1) % 7);
        g.play.multiplier = k.multiplier;
        g.play.lastGroup = 4;
        g.input.button = true;
        g.input.position = cellCentre(3, 1);
        g.run(1);
        g.input.position = cellCentre(3, 1) + sf::Vector2f(0, 200);
        for (int i = 0; i < 40 && g.play.dragging; ++i) {
            g.run(1);
        }
        EXPECT_EQ(g.play.score, 15 * k.multiplier);
        EXPECT_EQ(g.play.multiplier, 1);
        EXPECT_EQ(g.test.sounds.all(), Sounds{"score@0"});
        std::vector<std::string> popups;
        for (Animation* a : g.play.animations) {
            auto* t = dynamic_cast<AnimatedText*>(a);
            if (t->text->sprites[0]->getTexture() == &g.scene.largeFont.texture) {
                popups.push_back(textOf(*t->text));
            }
        }
        EXPECT_EQ(popups, k.popups);
    }
}

TEST_F(PlayRules, PullingBackAcrossTheStartTestsNothingAtTheOwnCell) {
    // Two of its kind stand beside the grabbed tile in its own row: a test at
    // its own cell would clear them.
    const int k = calmKind(2, 3);
    f.play.setTile(0, 3, k);
    f.play.setTile(1, 3, k);
    const std::vector<std::string> before = f.boardRows();
    press(cellCentre(2, 3));
    pull(cellCentre(2, 3) - sf::Vector2f(0, 40), 5);  // up 1 px a step
    EXPECT_EQ(at(2, 3).y, 70.0f);
    pull(cellCentre(2, 3) + sf::Vector2f(0, 40), 20);  // back down through 75
    EXPECT_EQ(at(2, 3).y, 90.0f);
    EXPECT_TRUE(f.play.dragging);
    EXPECT_EQ(f.play.score, 0);
    EXPECT_EQ(f.boardRows(), before);
}

// A click on "Start Game" is still held when play begins, with the pointer on
// the board and every tile still 200 pixels above its cell. Pulled down, the
// grabbed tile passes rows far above the board: they must find nothing, and
// nothing outside the board may be read or cleared.
TEST(PlayRulesStart, AClickStillHeldAsPlayBeginsFindsNoGroupAboveTheBoard) {
    // In each column the tile of kind 0: zero bytes in front of the board
    // (a texture rectangle at the left edge of the tile strip, say) would pass
    // for it. The last cell, (7, 7), holds kind 0 as well.
    const sf::Vector2i grabbed[] = {{0, 7}, {1, 2}, {2, 4}, {3, 6}, {4, 1}, {5, 3}, {6, 5}, {7, 0}};
    for (sf::Vector2i g : grabbed) {
        PlayFixture f;
        ASSERT_TRUE(f.ready());
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                f.play.setTile(c, r, calmKind(c, r));
            }
        }
        ASSERT_EQ(calmKind(g.x, g.y), 0);
        ASSERT_EQ(calmKind(7, 7), 0);
        const std::vector<std::string> before = f.boardRows();
        ASSERT_EQ(f.play.tileSprite(g.x, g.y).getPosition(),
                  sf::Vector2f(25.0f * g.x, 25.0f * g.y - 200));

        f.input.button = true;
        f.input.position = cellCentre(g.x, g.y);
        f.run(1);
        ASSERT_TRUE(f.play.dragging);
        f.input.position = cellCentre(g.x, g.y) + sf::Vector2f(0, 150);
        for (int i = 0; i < 500 && f.play.dragging; ++i) {
            f.run(1);
        }
        EXPECT_FALSE(f.play.dragging);
        // The column slid all the way down and stopped at the edge.
        EXPECT_GT(f.play.tileSprite(g.x, g.y).getPosition().y, 175.0f) << g.x;
        EXPECT_EQ(f.play.score, 0) << g.x;
        EXPECT_EQ(f.boardRows(), before) << g.x;
        EXPECT_EQ(f.test.sounds.all(), Sounds{"limit@0"}) << g.x;
        EXPECT_TRUE(f.play.animations.empty());
        EXPECT_EQ(f.play.tileSprite(7, 7).getTextureRect(), sf::IntRect(0, 0, 24, 24));

        // Once the button is up the board drops in as usual.
        f.input.button = false;
        f.settle();
        EXPECT_EQ(f.boardRows(), before);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                EXPECT_EQ(f.play.tileSprite(c, r).getPosition(),
                          sf::Vector2f(25.0f * c, 25.0f * r));
            }
        }
    }
}

}  // namespace
