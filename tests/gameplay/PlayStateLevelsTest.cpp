/*
 * Checks how cleared tiles use up a level's quota and when the best score follows, then how the
 * scramble button deals a new board, cools down and changes tint. The level tests mostly call
 * progressStep directly with chosen scores and quotas, while the scramble tests settle the board
 * first and then advance whole updates with a simulated pointer. Expected sounds come from the
 * fixture's log, where take() also empties the log, so a later check sees only newer sounds.
 * Practice games must leave levels and the best score alone, which is tested both directly and
 * through a real drag.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gameplay/PlayFixture.h"
#include "support/BoardPoints.h"

namespace {

const std::vector<std::string> FULL_BOARD = {
    "01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "01234560",
};

const sf::Color HOVER(255, 231, 55, 255);
// SFML multiplies a sprite's colour into its texture, so white shows the button's picture
// unchanged.
const sf::Color NORMAL(255, 255, 255, 255);
// Stays on from a scramble until the cooldown has run out, even with the pointer over the button.
const sf::Color COOLING(33, 22, 64, 255);

// The middle of the scramble button on screen.
sf::Vector2f buttonMiddle(const PlayState& play) {
    // Global bounds include the sprite's position and scale, so the result can be handed to the
    // simulated pointer as it is.
    const sf::FloatRect bounds = play.scrambleSprite.getGlobalBounds();
    return {bounds.left + bounds.width / 2, bounds.top + bounds.height / 2};
}

}  // namespace

// A clear costs its tile count plus the multiplier, here 3 + 1 = 4. Six clears leave 25 - 24 = 1;
// the seventh goes to -3, and level 2 adds its quota of 50, giving 47 rather than a fresh 50.
TEST(PlayStateLevels, SeventhClearOfThreeReachesLevelTwoWithTheExcessCarried) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    for (int clear = 1; clear <= 6; ++clear) {
        f.play.progressStep(f.game, 3);
        EXPECT_EQ(f.play.remaining, 25 - 4 * clear);
    }
    EXPECT_EQ(f.play.level, 1);
    EXPECT_EQ(f.test.sounds.take(), Sounds{});
    EXPECT_TRUE(f.play.animations.empty());

    f.play.progressStep(f.game, 3);
    EXPECT_EQ(f.play.level, 2);
    EXPECT_EQ(f.play.remaining, 47);
    EXPECT_EQ(f.test.sounds.take(), Sounds{"levelup@1"});
    EXPECT_EQ(textOf(*f.play.levelText), "Level 02");
    // Must be an ASSERT: a mismatch has to end the test before animations[0] is read below.
    ASSERT_EQ(floatingTexts(f.play), std::vector<std::string>{"LEVEL UP!"});
    auto* up = dynamic_cast<AnimatedText*>(f.play.animations[0]);
    EXPECT_FLOAT_EQ(up->duration, 1.6f);
    EXPECT_EQ(up->text->sprites[0]->getPosition(), sf::Vector2f(115.0f, 130.0f));
    EXPECT_EQ(up->text->sprites[0]->getTexture(), &f.scene.largeFont.texture);
}

// A clear of three at x1 uses four units: the level rises when that uses the
// quota up exactly, and not one unit before.
TEST(PlayStateLevels, TheLevelRisesWhenTheQuotaIsUsedUpExactly) {
    struct Case {
        std::int32_t remaining;
        std::int32_t level;
        Sounds sounds;
    };
    // 5 - 4 leaves 1 and the level stays; 4 - 4 is 0, which already counts as used up and becomes
    // 50; 3 - 4 is -1 and becomes 49.
    const Case cases[] = {{5, 1, {}}, {4, 2, {"levelup@1"}}, {3, 2, {"levelup@1"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.remaining);
        PlayFixture f;
        ASSERT_TRUE(f.ready());
        f.play.remaining = k.remaining;
        f.play.progressStep(f.game, 3);
        EXPECT_EQ(f.play.level, k.level);
        EXPECT_EQ(f.play.remaining, k.remaining - 4 + (k.level == 2 ? 50 : 0));
        EXPECT_EQ(f.test.sounds.all(), k.sounds);
    }
}

TEST(PlayStateLevels, OneClearRaisesTheLevelAtMostOnce) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    // The multiplier is added to the tile count, not multiplied by it: 60 + 8 = 68. The quota
    // falls to -43 and the one level gained lifts it to 7.
    f.play.multiplier = 60;
    f.play.progressStep(f.game, 8);  // 68 units against a quota of 25
    EXPECT_EQ(f.play.level, 2);
    EXPECT_EQ(f.play.remaining, 25 - 68 + 50);
    f.play.multiplier = 1;
    f.play.progressStep(f.game, 3);  // 7 - 4 = 3, still above zero
    EXPECT_EQ(f.play.level, 2);
    // Sets a quota already below zero before the clear. -10 - 4 = -14, and level 3 brings 75, so
    // 61 remain.
    f.play.remaining = -10;
    f.play.progressStep(f.game, 3);  // still below zero: up again
    EXPECT_EQ(f.play.level, 3);
    EXPECT_EQ(f.play.remaining, -14 + 75);
    EXPECT_EQ(f.test.sounds.all(), (Sounds{"levelup@1", "levelup@1"}));
}

// All rows run in one game, so the level and best score left by one row are the starting point of
// the next and their order matters.
TEST(PlayStateLevels, BestScoreRisesOnlyAboveTheOldOneWithThatClearsLevel) {
    struct Step {
        int score;
        int remainingBefore;
        int hiscore;
        int hilevel;
    };
    // The best starts at 100 from level 9 of an earlier game.
    const Step steps[] = {
        {99, 25, 100, 9},   // below: nothing
        {100, 25, 100, 9},  // equal: nothing
        {101, 25, 101, 1},  // above: this game's level
        {150, 25, 150, 1},  // and again at every later clear
        {200, 2, 200, 2},   // the level this very clear reached
        {180, 40, 200, 2},
    };
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.game.hiscore = 100;
    f.game.hilevel = 9;
    for (const Step& s : steps) {
        f.play.score = s.score;
        f.play.remaining = s.remainingBefore;
        f.play.progressStep(f.game, 3);
        EXPECT_EQ(f.game.hiscore, s.hiscore) << s.score;
        EXPECT_EQ(f.game.hilevel, s.hilevel) << s.score;
        // Three tiles at x1 use four units of the quota.
        EXPECT_EQ(f.test.sounds.take(), s.remainingBefore <= 4 ? Sounds{"levelup@1"} : Sounds{})
            << s.score;
    }
}

// Under normal rules this clear would do both things: 5000 beats the best of 10, and 9 units
// against a quota of 0 would raise the level.
TEST(PlayStateLevels, PracticeNeverTouchesLevelsOrTheBestScore) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.game.hiscore = 10;
    f.game.hilevel = 4;
    f.play.score = 5000;
    f.play.progressStep(f.game, 8);
    EXPECT_EQ(f.game.hiscore, 10);
    EXPECT_EQ(f.game.hilevel, 4);
    EXPECT_EQ(f.play.level, 0);
    EXPECT_EQ(f.play.remaining, 0);
    EXPECT_EQ(f.test.sounds.all(), Sounds{});
}

TEST(PlayStateLevels, PracticeClearThroughTheBoardLeavesTheBestScore) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.game.hiscore = 10;
    f.game.hilevel = 4;
    f.settle();
    // Column 0, row 0 ("1") dragged down into row 1 beside two more 1s.
    f.setBoard({
        "12345601",
        "01123456",
        "23456012",
        "34560123",
        "45601234",
        "56012345",
        "60123456",
        "01234560",
    });
    f.play.setTile(1, 1, 1);
    f.play.setTile(2, 1, 1);
    f.input.button = true;
    f.input.position = cellCentre(0, 0);
    // The first update sees the press on the tile itself, so that the tile is grabbed before the
    // pointer moves 80 pixels down. The loop ends at the first score, or after 40 updates if the
    // drag never clears anything.
    for (int i = 0; i < 40 && f.play.score == 0; ++i) {
        f.run(1);
        f.input.position = cellCentre(0, 0) + sf::Vector2f(0.0f, 80.0f);
    }
    // The score has to beat the stored best, otherwise an unchanged best would prove nothing.
    ASSERT_GT(f.play.score, 10);
    EXPECT_EQ(f.game.hiscore, 10);
    EXPECT_EQ(f.game.hilevel, 4);
    EXPECT_EQ(f.play.level, 0);
    EXPECT_EQ(f.play.remainingText, nullptr);
    EXPECT_EQ(f.test.sounds.all(), Sounds{"score@0"}) << "no level-up in practice";
}

TEST(PlayStateScramble, HeldButtonScramblesOnceAndAgainEveryEightyOneUpdates) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    f.input.button = true;
    f.input.position = buttonMiddle(f.play);
    std::vector<int> scrambledAt;
    // 200 updates leave room for two full waits of 81 after the first scramble; a fourth would
    // come only at update 244.
    for (int update = 1; update <= 200; ++update) {
        f.run(1);
        const Sounds heard = f.test.sounds.take();
        if (!heard.empty()) {
            EXPECT_EQ(heard, Sounds{"scramble@0"}) << update;
            scrambledAt.push_back(update);
        }
    }
    EXPECT_EQ(scrambledAt, (std::vector<int>{1, 82, 163}));
    // A press on the button must not also grab a tile.
    EXPECT_FALSE(f.play.dragging);
}

TEST(PlayStateScramble, ScrambleDealsANewBoardOnItsCellsAndFloatsScrambled) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    f.play.score = 77;
    f.play.multiplier = 3;
    f.play.lastGroup = 5;
    // Pushes one sprite far off its cell, to show that a scramble puts sprites straight onto their
    // cells instead of letting them glide there.
    f.play.tileSprite(2, 2).setPosition(3.0f, 300.0f);
    f.input.button = true;
    f.input.position = buttonMiddle(f.play);
    std::srand(42);
    f.run(1);
    // Seeding again replays the numbers the update drew. They match only if the scramble draws
    // first, once per cell, row by row.
    std::srand(42);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(f.play.cell(c, r), std::rand() % 7);
            EXPECT_EQ(f.play.tileSprite(c, r).getPosition(), sf::Vector2f(25.0f * c, 25.0f * r));
        }
    }
    EXPECT_EQ(f.play.score, 77);
    EXPECT_EQ(f.play.multiplier, 3);
    EXPECT_EQ(f.play.lastGroup, 5);
    EXPECT_FALSE(f.play.settling);
    EXPECT_FALSE(f.play.checkPending);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), COOLING);
    EXPECT_FLOAT_EQ(f.play.scrambleCooldown, 0.0f);
    ASSERT_EQ(floatingTexts(f.play), std::vector<std::string>{"Scrambled!"});
    auto* text = dynamic_cast<AnimatedText*>(f.play.animations[0]);
    const sf::Vector2f at = f.play.scrambleSprite.getPosition();
    // Both parts are cut to whole pixels before they are added; a texture 51 wide would count 25.
    const int middle =
        static_cast<int>(at.x) + static_cast<int>(f.play.scrambleTexture.getSize().x / 2);
    // Built centred on the button's middle, then risen by one update.
    EXPECT_FLOAT_EQ(text->text->sprites[0]->getPosition().x, static_cast<float>(middle - 30));
    EXPECT_FLOAT_EQ(text->text->sprites[0]->getPosition().y, at.y - 0.375f);
    EXPECT_EQ(text->text->sprites[0]->getTexture(), &f.scene.defaultFont.texture);
    EXPECT_FLOAT_EQ(text->duration, 0.8f);
    EXPECT_EQ(f.test.sounds.all(), Sounds{"scramble@0"});
}

TEST(PlayStateScramble, ClickDuringTheCooldownDoesNothing) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    f.input.position = buttonMiddle(f.play);
    f.input.button = true;
    f.run(1);
    ASSERT_EQ(f.test.sounds.take(), Sounds{"scramble@0"});
    // Released: scramble steps and settle passes alternate.
    f.input.button = false;
    f.run(60);
    const std::vector<std::string> dealt = f.boardRows();
    f.input.button = true;
    // Two updates, because with steps alternating a single one might be a settle pass that never
    // looks at the button.
    f.run(2);
    f.input.button = false;
    EXPECT_EQ(f.test.sounds.take(), Sounds{});
    EXPECT_EQ(f.boardRows(), dealt);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), COOLING);
    // Until the cooldown is over the tint stays; the first test after it shows hover.
    int updates = 0;
    while (f.play.scrambleSprite.getColor() == COOLING && updates < 400) {
        f.run(1);
        ++updates;
    }
    // The cooldown counts up from 0 at the scramble, and the button is ready again at 1.
    EXPECT_GE(f.play.scrambleCooldown, 1.0f);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), HOVER);
    EXPECT_EQ(f.test.sounds.take(), Sounds{});
}

TEST(PlayStateScramble, TintsFollowThePointerAndLeavingRestoresNormalOnce) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    const sf::FloatRect b = f.play.scrambleSprite.getGlobalBounds();
    struct Case {
        sf::Vector2f at;
        bool over;
    };
    // The left and top edges belong to the button, the right and bottom ones do not, as with
    // SFML's rectangle test.
    const Case cases[] = {
        {{b.left, b.top}, true},
        {{b.left + b.width - 0.5f, b.top + b.height - 0.5f}, true},
        {{b.left + b.width, b.top + 1}, false},
        {{b.left + 1, b.top + b.height}, false},
        {{b.left - 0.5f, b.top + 1}, false},
        {{b.left + 1, b.top - 0.5f}, false},
    };
    for (const Case& k : cases) {
        // Hover starts true and the tint starts red, a colour the button never uses, so either
        // outcome has to be written by the step itself. Leaving resets the tint only when hover
        // was set.
        f.play.scrambleHover = true;
        f.play.scrambleSprite.setColor(sf::Color::Red);
        f.input.position = k.at;
        f.play.scrambleStep(f.game);
        EXPECT_EQ(f.play.scrambleHover, k.over) << k.at.x << "," << k.at.y;
        EXPECT_EQ(f.play.scrambleSprite.getColor(), k.over ? HOVER : NORMAL)
            << k.at.x << "," << k.at.y;
    }
    // Away from the button and no longer hovering, the tint is left alone.
    f.play.scrambleSprite.setColor(sf::Color::Red);
    f.input.position = {10.0f, 10.0f};
    f.run(10);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), sf::Color::Red);
    EXPECT_FALSE(f.play.scrambleHover);
}

TEST(PlayStateScramble, DisabledControlsLeaveTheButtonAlone) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    // The pointer stays pressed on the button, so only this switch keeps the hover tint and the
    // scramble from happening.
    f.game.controls->enabled = false;
    f.input.button = true;
    f.input.position = buttonMiddle(f.play);
    f.run(5);
    EXPECT_FALSE(f.play.scrambleHover);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), NORMAL);
    EXPECT_EQ(f.test.sounds.all(), Sounds{});
}
