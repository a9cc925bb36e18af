/*
 * Checks a sprite that plays a horizontal strip of frames by summing the game's step in each
 * update. When the sum reaches the frame time it starts again from zero and the texture rectangle
 * moves one frame to the right. After the last frame a looping strip returns to the first, while a
 * one-shot strip does the same but is marked finished. Drawing depends on both visible and
 * finished, whereas updating ignores visible.
 */
#include "gfx/AnimatedSprite.h"

#include <gtest/gtest.h>

#include "app/Game.h"
#include "gfx/GfxTestSupport.h"
#include "support/LogicalWindow.h"

namespace {

// A strip of frames 28 pixels square, as the selection frame uses.
class AnimatedSpriteTest : public ::testing::Test {
protected:
    // The sprite keeps a pointer to its texture, so callers must store the result in a variable
    // that outlives the sprite. EXPECT is used because ASSERT can't be used in a function that
    // returns a value.
    sf::Texture strip(unsigned frames, unsigned extraWidth = 0) {
        PictureDir dir;
        EXPECT_TRUE(savePattern(dir.file("strip.png"), frames * 28 + extraWidth, 28));
        sf::Texture picture;
        EXPECT_TRUE(picture.loadFromFile(dir.file("strip.png")));
        return picture;
    }

    void run(AnimatedSprite& sprite, int updates) {
        for (int i = 0; i < updates; ++i) {
            sprite.update(game);
        }
    }

    // 80 updates a second, so a frame time of 0.2 takes 16 of them. Each test has its own copy and
    // may change the step.
    Game game{false, 0.0125f};
};

TEST_F(AnimatedSpriteTest, StartsOnFrameZero) {
    const sf::Texture picture = strip(4, 20);
    // The last two arguments are loop and visible, in that order.
    AnimatedSprite sprite(picture, 28, 28, 0.2f, true, false);
    EXPECT_FALSE(sprite.finished);
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_EQ(sprite.frameCount, 4);  // the 20 spare pixels make no frame
    EXPECT_EQ(sprite.elapsed, 0.0f);
    EXPECT_FALSE(sprite.visible);
    EXPECT_TRUE(sprite.loop);
    EXPECT_EQ(sprite.sprite.getTexture(), &picture);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(0, 0, 28, 28));
}

TEST_F(AnimatedSpriteTest, FramesOfAnyShapeAreCutWidthThenHeight) {
    PictureDir dir;
    ASSERT_TRUE(savePattern(dir.file("tall.png"), 3 * 20, 28));
    sf::Texture picture;
    ASSERT_TRUE(picture.loadFromFile(dir.file("tall.png")));
    // 60 pixels hold three frames of 20. With width and height swapped there would be only two,
    // each 28 wide.
    AnimatedSprite sprite(picture, 20, 28, 0.2f, true, true);
    EXPECT_EQ(sprite.frameCount, 3);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(0, 0, 20, 28));
    run(sprite, 16);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(20, 0, 20, 28));
}

TEST_F(AnimatedSpriteTest, AFifthOfASecondLastsSixteenUpdates) {
    const sf::Texture picture = strip(4);
    AnimatedSprite sprite(picture, 28, 28, 0.2f, true, true);
    // 15 updates sum to 0.1875, still short of 0.2; the sixteenth completes the frame.
    run(sprite, 15);
    EXPECT_EQ(sprite.frame, 0);
    run(sprite, 1);
    EXPECT_EQ(sprite.frame, 1);
    // The sum goes back to exactly zero and carries nothing over, so every frame lasts the same
    // number of updates.
    EXPECT_EQ(sprite.elapsed, 0.0f);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(28, 0, 28, 28));
    run(sprite, 15);
    EXPECT_EQ(sprite.frame, 1);
    run(sprite, 1);
    EXPECT_EQ(sprite.frame, 2);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(56, 0, 28, 28));
}

TEST_F(AnimatedSpriteTest, FrameChangesWhenItsTimeIsReachedExactly) {
    const sf::Texture picture = strip(4);
    // Both 0.5 and 0.25 are exact in binary, so the second update lands precisely on the limit and
    // tells "reached" from "passed".
    AnimatedSprite sprite(picture, 28, 28, 0.5f, true, true);
    game.step = 0.25f;
    run(sprite, 1);
    EXPECT_EQ(sprite.frame, 0);
    run(sprite, 1);
    EXPECT_EQ(sprite.frame, 1);
}

TEST_F(AnimatedSpriteTest, LoopingStripWrapsAndNeverFinishes) {
    const sf::Texture picture = strip(4);
    AnimatedSprite sprite(picture, 28, 28, 0.2f, true, true);
    // Three frames of 16 updates lead to frame 3, and the next 16 wrap to frame 0. The 640 after
    // that are ten full rounds of four frames.
    run(sprite, 48);
    EXPECT_EQ(sprite.frame, 3);
    run(sprite, 16);
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(0, 0, 28, 28));
    run(sprite, 16 * 40);
    EXPECT_FALSE(sprite.finished);
    EXPECT_EQ(sprite.frame, 0);
}

TEST_F(AnimatedSpriteTest, OneShotStripEndsBackOnFrameZero) {
    const sf::Texture picture = strip(4);
    AnimatedSprite sprite(picture, 28, 28, 0.2f, false, true);
    // One update short of 4 * 16 = 64. The last frame is shown for its full time before the strip
    // finishes.
    run(sprite, 63);
    EXPECT_FALSE(sprite.finished);
    EXPECT_EQ(sprite.frame, 3);
    run(sprite, 1);
    EXPECT_TRUE(sprite.finished);
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_EQ(sprite.sprite.getTextureRect(), sf::IntRect(0, 0, 28, 28));

    // Finished: no further time passes.
    run(sprite, 10);
    EXPECT_EQ(sprite.elapsed, 0.0f);
    EXPECT_EQ(sprite.frame, 0);
}

TEST_F(AnimatedSpriteTest, SingleFrameStrip) {
    const sf::Texture picture = strip(1);
    AnimatedSprite looping(picture, 28, 28, 0.2f, true, true);
    AnimatedSprite once(picture, 28, 28, 0.2f, false, true);
    EXPECT_EQ(looping.frameCount, 1);
    run(looping, 15);
    run(once, 15);
    // Added up step by step, as the sprite does it, because 15 * 0.0125f may round differently and
    // the comparison below is exact.
    float fifteenSteps = 0.0f;
    for (int i = 0; i < 15; ++i) {
        fifteenSteps += 0.0125f;
    }
    EXPECT_EQ(looping.elapsed, fifteenSteps);
    EXPECT_FALSE(once.finished);

    run(looping, 1);
    run(once, 1);
    EXPECT_FALSE(looping.finished);
    EXPECT_EQ(looping.frame, 0);
    EXPECT_EQ(looping.elapsed, 0.0f);  // back to frame 0, counting afresh
    EXPECT_TRUE(once.finished);
    EXPECT_EQ(once.frame, 0);

    // Five whole rounds of a single frame, so the sum has just been set back to zero again.
    run(looping, 16 * 5);
    EXPECT_FALSE(looping.finished);
    EXPECT_EQ(looping.elapsed, 0.0f);
}

TEST_F(AnimatedSpriteTest, HiddenSpriteKeepsItsRhythmButIsNotDrawn) {
    LogicalWindow screen;
    const sf::Texture picture = strip(4);
    AnimatedSprite sprite(picture, 28, 28, 0.2f, true, false);
    sprite.sprite.setPosition(100.0f, 50.0f);
    run(sprite, 16);
    EXPECT_EQ(sprite.frame, 1);
    sprite.draw(screen.window);
    EXPECT_TRUE(screen.blank());

    sprite.visible = true;
    sprite.draw(screen.window);
    const sf::Image shown = screen.shown();
    // Frame 1 starts at column 28 of the strip, so its corners (28, 0) and (55, 27) appear at
    // (100, 50) and (127, 77). The pixel at x = 128 is just outside and stays black.
    EXPECT_EQ(shown.getPixel(100, 50), patternColour(28, 0));
    EXPECT_EQ(shown.getPixel(127, 77), patternColour(55, 27));
    EXPECT_EQ(shown.getPixel(128, 50), sf::Color::Black);
}

TEST_F(AnimatedSpriteTest, FinishedSpriteIsNotDrawn) {
    LogicalWindow screen;
    const sf::Texture picture = strip(1);
    // Created visible, so only its being finished can keep it off the screen.
    AnimatedSprite sprite(picture, 28, 28, 0.2f, false, true);
    run(sprite, 16);
    ASSERT_TRUE(sprite.finished);
    sprite.draw(screen.window);
    EXPECT_TRUE(screen.blank());
}

}  // namespace
