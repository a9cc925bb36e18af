/*
 * Checks a text that floats upwards for a set time and then vanishes. Each update adds the game's
 * step to elapsed and lifts the glyph sprites by 30 pixels a second, until elapsed has passed the
 * duration. From then on the text neither moves, counts nor draws.
 */
#include "gfx/AnimatedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "gfx/BMPFont.h"
#include "gfx/BMPText.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/GlyphMap.h"
#include "gfx/TextAlign.h"
#include "support/LogicalWindow.h"

namespace {

class AnimatedTextTest : public ::testing::Test {
protected:
    // The font picture is one row with a 10 by 20 cell for each character of the map. If a step
    // here fails, the test body is not run.
    void SetUp() override {
        const unsigned length = static_cast<unsigned>(std::string(GLYPH_MAP).size());
        ASSERT_TRUE(savePattern(dir.file("font.png"), length * 10, 20));
        ASSERT_TRUE(font.load(dir.file("font.png"), 10, 20, GLYPH_MAP));
    }

    // The limit of 10000 turns a text that never finishes into a failed comparison instead of a
    // hang.
    int updatesUntilFinished(AnimatedText& popup) {
        int updates = 0;
        while (!popup.finished && updates < 10000) {
            popup.update(game);
            ++updates;
        }
        return updates;
    }

    PictureDir dir;
    BMPFont font;
    Game game{false, 0.0125f};
};

// rise is 30 * step * updates: 0.375 pixels times 65 is 24.375. At a step of 0.0125, 64 updates do
// not yet pass 0.8 but 128 do pass 1.6, a matter of how the float sums round.
struct PopupCase {
    float step;
    float duration;
    int updates;
    float rise;
};

TEST_F(AnimatedTextTest, RisesThirtyPixelsASecondUntilJustAfterItsLifetime) {
    // The last case lands exactly on its lifetime, which is not yet past it.
    const PopupCase cases[] = {
        {0.0125f, 0.8f, 65, 24.375f}, {0.0125f, 1.6f, 128, 48.0f}, {0.25f, 0.5f, 3, 22.5f}};
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.duration);
        game.step = c.step;
        AnimatedText popup(font.createText(160, 130, "LEVEL UP!", TextAlign::Center), c.duration);
        std::vector<sf::Vector2f> start;
        for (const sf::Sprite* sprite : popup.text->sprites) {
            start.push_back(sprite->getPosition());
        }
        EXPECT_EQ(updatesUntilFinished(popup), c.updates);
        for (std::size_t k = 0; k < start.size(); ++k) {
            EXPECT_EQ(popup.text->sprites[k]->getPosition(),
                      sf::Vector2f(start[k].x, start[k].y - c.rise));
        }
        // The rise goes into each sprite's own position, and the text's transform is left alone.
        EXPECT_EQ(popup.text->getTransform(), sf::Transform::Identity);

        // Finished: it no longer moves or counts.
        const float elapsed = popup.elapsed;
        popup.update(game);
        EXPECT_EQ(popup.elapsed, elapsed);
        EXPECT_EQ(popup.text->sprites[0]->getPosition().y, start[0].y - c.rise);
    }
}

TEST_F(AnimatedTextTest, DrawsWhileRunningAndNotOnceFinished) {
    LogicalWindow screen;
    AnimatedText popup(font.createText(100, 100, "ab", TextAlign::Left), 0.8f);
    popup.draw(screen.window);
    EXPECT_EQ(screen.shown().getPixel(100, 100), patternColour(0, 0));

    updatesUntilFinished(popup);
    // The window still holds the first drawing, which would hide whether the second one adds
    // anything.
    screen.window.clear(sf::Color::Black);
    popup.draw(screen.window);
    EXPECT_TRUE(screen.blank());
}

TEST_F(AnimatedTextTest, TextWithoutGlyphsFinishesOnTimeAndDrawsNothing) {
    LogicalWindow screen;
    // The map has no glyph for '%', so the text has no sprites, yet its lifetime is the usual 65
    // updates.
    AnimatedText popup(font.createText(100, 100, "%%%", TextAlign::Left), 0.8f);
    popup.draw(screen.window);
    EXPECT_TRUE(screen.blank());
    EXPECT_EQ(updatesUntilFinished(popup), 65);
}

}  // namespace
