/*
 * Checks the texts a play state keeps beside its board and the list of animations that float over
 * it. The fixed texts follow from score, level, remaining and multiplier when refreshTexts runs,
 * so a test sets those fields, refreshes and reads the text and its first glyph's place. Floating
 * texts are appended to the animation list, which owns its entries: stepAnimations deletes the
 * finished ones and updates the rest, and the state's destructor deletes what is left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/PlayFixture.h"
#include "gfx/Animation.h"

namespace {

// Where a text's first glyph stands.
sf::Vector2f firstGlyph(const BMPText* text) {
    // at throws for a text without glyphs, where plain indexing would be undefined. The text
    // pointer itself must not be null.
    return text->sprites.at(0)->getPosition();
}

// An animation that only counts its updates, to watch the list step.
struct CountingAnimation : Animation {
    explicit CountingAnimation(int* deleted) : deleted(deleted) {}
    // Adds to a counter owned by the test, which therefore has to outlive the animation.
    ~CountingAnimation() override { ++*deleted; }
    void update(Game&) override { ++updates; }
    void draw(sf::RenderWindow&) override {}
    int* deleted;
    int updates = 0;
};

}  // namespace

TEST(PlayStateTexts, NewGameShowsScoreLevelAndCounter) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    const PlayState& p = f.play;
    ASSERT_NE(p.scoreText, nullptr);
    EXPECT_EQ(textOf(*p.scoreText), "000000");
    EXPECT_EQ(firstGlyph(p.scoreText), sf::Vector2f(60.0f, 5.0f));
    ASSERT_NE(p.levelText, nullptr);
    EXPECT_EQ(textOf(*p.levelText), "Level 01");
    EXPECT_EQ(firstGlyph(p.levelText), sf::Vector2f(180.0f, 5.0f));
    // Eight glyphs of 10 pixels make 80, so the label starting at 180 ends at 260, flush with the
    // board's right edge.
    EXPECT_EQ(p.levelText->width, 80);
    ASSERT_NE(p.remainingText, nullptr);
    EXPECT_EQ(textOf(*p.remainingText), "25");
    EXPECT_EQ(firstGlyph(p.remainingText), sf::Vector2f(268.0f, 220.0f));
    EXPECT_EQ(p.multiplierText, nullptr);
    for (const BMPText* text : {p.scoreText, p.levelText, p.remainingText}) {
        EXPECT_EQ(text->sprites[0]->getTexture(), &f.scene.largeFont.texture);
        EXPECT_EQ(text->sprites[0]->getColor(), sf::Color::White);
    }
}

TEST(PlayStateTexts, ScoreShowsAtLeastSixDigits) {
    // Six digits is a minimum filled up with zeros, not a limit: 1234567 keeps all seven.
    const std::pair<int, const char*> cases[] = {
        {0, "000000"}, {15, "000015"}, {999999, "999999"}, {1234567, "1234567"}};
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    for (const auto& k : cases) {
        f.play.score = k.first;
        f.play.refreshTexts();
        EXPECT_EQ(textOf(*f.play.scoreText), k.second);
        EXPECT_EQ(firstGlyph(f.play.scoreText), sf::Vector2f(60.0f, 5.0f));
    }
}

TEST(PlayStateTexts, CounterHeightShowsProgressThroughTheLevel) {
    struct Case {
        int level;
        int remaining;
        float y;
    };
    // The height is 20 + 200 * remaining / (25 * level), cut towards zero. For level 2 with 47
    // left, 200 * 47 / 50 = 188 gives 208. An overshot quota puts the counter above 20: level 3
    // with -1 left gives -2.67, cut to -2, so 18 and not 17.
    const Case cases[] = {
        {1, 25, 220.0f}, {2, 47, 208.0f}, {1, 1, 28.0f}, {2, -3, 8.0f},
        {3, 1, 22.0f},   {3, -1, 18.0f},  {1, 0, 20.0f},
    };
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    for (const Case& k : cases) {
        f.play.level = k.level;
        f.play.remaining = k.remaining;
        f.play.refreshTexts();
        EXPECT_EQ(textOf(*f.play.remainingText), std::to_string(k.remaining));
        EXPECT_EQ(firstGlyph(f.play.remainingText), sf::Vector2f(268.0f, k.y))
            << k.level << "/" << k.remaining;
    }
}

TEST(PlayStateTexts, MultiplierShowsOnlyAboveOne) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.play.multiplier = 3;
    f.play.refreshTexts();
    ASSERT_NE(f.play.multiplierText, nullptr);
    EXPECT_EQ(textOf(*f.play.multiplierText), "x3");
    EXPECT_EQ(firstGlyph(f.play.multiplierText), sf::Vector2f(30.0f, 32.0f));
    f.play.multiplier = 12;
    f.play.refreshTexts();
    // The right edge is fixed at 50: "x3" takes 20 pixels and starts at 30, "x12" takes 30 and
    // starts at 20.
    EXPECT_EQ(firstGlyph(f.play.multiplierText), sf::Vector2f(20.0f, 32.0f));
    f.play.multiplier = 1;
    f.play.refreshTexts();
    EXPECT_EQ(f.play.multiplierText, nullptr);
}

TEST(PlayStateTexts, PracticeShowsItsLabelAndNeverACounter) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    EXPECT_EQ(textOf(*f.play.levelText), "Practice");
    EXPECT_EQ(firstGlyph(f.play.levelText), sf::Vector2f(180.0f, 5.0f));
    // The pointer stays null after a refresh too, so code that uses the counter must allow for
    // practice games.
    EXPECT_EQ(f.play.remainingText, nullptr);
    f.play.score = 40;
    f.play.multiplier = 2;
    f.play.refreshTexts();
    EXPECT_EQ(f.play.remainingText, nullptr);
    EXPECT_EQ(textOf(*f.play.scoreText), "000040");
    EXPECT_EQ(textOf(*f.play.levelText), "Practice");
}

TEST(PlayStateTexts, FloatingTextsAreCentredInTheListInOrder) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    // Centred on x = 72, the middle of the first column: two glyphs of 6 pixels make 12, so the
    // text starts at 66. The right-aligned "x3" in the large font ends at 50 and starts at 30. The
    // y given is the glyphs' top in both.
    f.play.floatText(f.scene.defaultFont, 72, 42, "25", TextAlign::Center, 0.8f);
    f.play.floatText(f.scene.largeFont, 50, 32, "x3", TextAlign::Right, 0.8f);
    EXPECT_EQ(floatingTexts(f.play), (std::vector<std::string>{"25", "x3"}));
    auto* points = dynamic_cast<AnimatedText*>(f.play.animations[0]);
    EXPECT_EQ(firstGlyph(points->text), sf::Vector2f(66.0f, 42.0f));
    EXPECT_EQ(points->text->sprites[0]->getTexture(), &f.scene.defaultFont.texture);
    auto* lost = dynamic_cast<AnimatedText*>(f.play.animations[1]);
    EXPECT_EQ(firstGlyph(lost->text), sf::Vector2f(30.0f, 32.0f));
}

TEST(PlayStateTexts, FinishedAnimationsAreDeletedBeforeTheOthersUpdate) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    int deleted = 0;
    auto* a = new CountingAnimation(&deleted);
    auto* b = new CountingAnimation(&deleted);
    auto* c = new CountingAnimation(&deleted);
    // The list takes over all three objects, so the test never deletes them itself.
    f.play.animations = {a, b, c};
    b->finished = true;
    f.play.stepAnimations(f.game);
    // Only b is gone, and its neighbours close up in their old order with exactly one update each:
    // removing an entry neither skips nor repeats another.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(f.play.animations, (std::vector<Animation*>{a, c}));
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(c->updates, 1);
    // A finish during an update waits for the next step to be deleted.
    a->finished = true;
    c->finished = true;
    EXPECT_EQ(f.play.animations.size(), 2u);
    f.play.stepAnimations(f.game);
    EXPECT_TRUE(f.play.animations.empty());
    EXPECT_EQ(deleted, 3);
}

TEST(PlayStateTexts, StateDeletesTheAnimationsStillInItsList) {
    // Declared outside the block, as the destructors still write to it when the fixture goes out
    // of scope.
    int deleted = 0;
    {
        PlayFixture f;
        ASSERT_TRUE(f.ready());
        f.play.animations.push_back(new CountingAnimation(&deleted));
        f.play.animations.push_back(new CountingAnimation(&deleted));
    }
    EXPECT_EQ(deleted, 2);
}
