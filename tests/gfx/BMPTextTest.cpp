/*
 * Checks how a bitmap font turns a string into a line of glyph sprites. Every byte takes one cell
 * of fixed width, but only bytes found in GLYPH_MAP get a sprite, so the others leave gaps. The
 * fonts are loaded once for the suite and shared; the sprites point at a font's texture, so each
 * text is destroyed at the end of its test, before the fonts go. Layout tests read the sprites
 * directly, while drawing tests render off screen and compare pixels with patternColour, the
 * formula the font pictures were written from.
 */
#include "gfx/BMPText.h"

#include <gtest/gtest.h>
#include <SFML/Graphics/RenderTexture.hpp>

#include <memory>
#include <string>
#include <vector>

#include "gfx/BMPFont.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/GlyphMap.h"
#include "gfx/TextAlign.h"

namespace {

const unsigned MAP_LENGTH = static_cast<unsigned>(std::string(GLYPH_MAP).size());

// The two fonts of the game plus an odd-width one, each over a pattern picture
// so that every cell can be told apart.
class BMPTextTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The directory comes first because loadFont
    // writes its pictures there.
    static void SetUpTestSuite() {
        dir = new PictureDir;
        fonts = new Fonts;
        ASSERT_TRUE(loadFont(fonts->small, 6, 12));
        ASSERT_TRUE(loadFont(fonts->large, 10, 20));
        ASSERT_TRUE(loadFont(fonts->odd, 5, 8));
    }
    static void TearDownTestSuite() {
        delete fonts;
        delete dir;
    }

    // The picture is one row of cells, a cell for each character of the map. Its file name holds
    // only the width, so two fonts of equal width would share a file. A failed save skips the
    // load.
    static bool loadFont(BMPFont& font, int width, int height) {
        const std::string path = dir->file("font" + std::to_string(width) + ".png");
        return savePattern(path, MAP_LENGTH * width, static_cast<unsigned>(height)) &&
               font.load(path, width, height, GLYPH_MAP);
    }

    // Any width other than 10 or 5 gets the small font, so a new width needs a branch here as well
    // as a font in Fonts.
    static BMPFont& font(int glyphWidth) {
        if (glyphWidth == 10) {
            return fonts->large;
        }
        return glyphWidth == 5 ? fonts->odd : fonts->small;
    }

    struct Fonts {
        BMPFont small;
        BMPFont large;
        BMPFont odd;
    };
    static PictureDir* dir;
    static Fonts* fonts;
};

PictureDir* BMPTextTest::dir = nullptr;
BMPTextTest::Fonts* BMPTextTest::fonts = nullptr;

// One createText call and its expected result. The width counts every byte of the text,
// spriteCount only the mapped ones. The alignment is a plain int so that rows can pass values
// outside TextAlign.
struct LayoutCase {
    const char* what;
    int glyphWidth;
    int x;
    std::string text;
    int align;
    int left;   // x of the first character cell
    int width;  // the text's width
    std::size_t spriteCount;
};

// Right alignment starts at x - width and centring at x - width / 2 in whole numbers. For "abc"
// the width is 15 and half of it 7, giving 93; halving the glyph width first would give 100 - 3 *
// 2 = 94. The two-byte character plus "!" is 18 wide, so it starts at 100 - 18 = 82 and its only
// sprite stands at 82 + 12 = 94.
const LayoutCase LAYOUT_CASES[] = {
    {"level display, right-aligned", 10, 260, "Level 01", TextAlign::Right, 180, 80, 8},
    {"pause title, centred", 6, 160, "PAUSED GAME", TextAlign::Center, 127, 66, 11},
    {"short entry, centred", 6, 160, "Quit", TextAlign::Center, 148, 24, 4},
    {"odd product halved once", 5, 100, "abc", TextAlign::Center, 93, 15, 3},
    {"left is where it says", 6, 40, "Start Game", TextAlign::Left, 40, 60, 10},
    {"unknown alignment is left", 6, 40, "ab", 7, 40, 12, 2},
    {"negative alignment is left", 6, 40, "ab", -1, 40, 12, 2},
    {"only unmapped characters", 6, 10, "%#\t\n", TextAlign::Left, 10, 24, 0},
    {"leading unmapped character", 6, 10, "#Hi", TextAlign::Left, 10, 18, 2},
    {"multi-byte character counts its bytes", 6, 100, "\xc3\xa9!", TextAlign::Right, 82, 18, 1},
    {"empty text", 6, 160, "", TextAlign::Center, 160, 0, 0},
    {"space is a glyph", 6, 0, " ", TextAlign::Left, 0, 6, 1},
    {"not clipped at the left", 6, 5, "ab", TextAlign::Right, -7, 12, 2},
    {"not clipped at the right", 10, 315, "xyz", TextAlign::Left, 315, 30, 3},
};

TEST_F(BMPTextTest, LayoutTable) {
    const std::string map = GLYPH_MAP;
    for (const LayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.what);
        const BMPFont& f = font(c.glyphWidth);
        std::unique_ptr<BMPText> text(f.createText(c.x, 17, c.text, c.align));
        EXPECT_EQ(text->width, c.width);
        EXPECT_EQ(text->height, f.glyphHeight);
        // A wrong count ends the whole test, not just this row, because the walk below indexes the
        // sprites.
        ASSERT_EQ(text->sprites.size(), c.spriteCount);
        // With no transform on the text itself, the sprite positions are screen positions.
        EXPECT_EQ(text->getTransform(), sf::Transform::Identity);

        // Walk the characters: each mapped one owns the next sprite, which shows
        // its cell at its own cell of the line.
        std::size_t next = 0;
        for (std::size_t k = 0; k < c.text.size(); ++k) {
            const std::size_t cell = map.find(c.text[k]);
            if (cell == std::string::npos) {
                continue;
            }
            ASSERT_LT(next, text->sprites.size());
            const sf::Sprite& sprite = *text->sprites[next++];
            // The position follows k, which also counts skipped bytes, not the sprite's index: in
            // "#Hi" the H is sprite 0 but stands at 10 + 6 = 16.
            EXPECT_EQ(sprite.getPosition(),
                      sf::Vector2f(static_cast<float>(c.left + static_cast<int>(k) * c.glyphWidth),
                                   17.0f))
                << "character " << k;
            EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(static_cast<int>(cell) * c.glyphWidth, 0,
                                                           c.glyphWidth, f.glyphHeight))
                << "character " << k;
            EXPECT_EQ(sprite.getTexture(), &f.texture);
            EXPECT_EQ(sprite.getColor(), sf::Color::White);
        }
        EXPECT_EQ(next, text->sprites.size());
    }
}

// Two unmapped characters still take their cells, so G stands at 10 + 2 * 6 = 22.
TEST_F(BMPTextTest, FirstGlyphOfLeadingUnmappedTextSitsOneCellIn) {
    std::unique_ptr<BMPText> text(font(6).createText(10, 0, "%%Go", TextAlign::Left));
    ASSERT_EQ(text->sprites.size(), 2u);
    EXPECT_EQ(text->sprites[0]->getPosition().x, 22.0f);
}

TEST_F(BMPTextTest, SetColorKeepsTheLastColourAndTheLayout) {
    std::unique_ptr<BMPText> text(font(6).createText(160, 50, "Exit", TextAlign::Center));
    text->setColor(sf::Color(255, 231, 55, 255));
    // The second colour must replace the first, not multiply with it. The text is 24 wide, so it
    // still starts at 160 - 12 = 148.
    text->setColor(sf::Color(10, 20, 30, 40));
    EXPECT_EQ(text->width, 24);
    EXPECT_EQ(text->height, 12);
    for (std::size_t k = 0; k < text->sprites.size(); ++k) {
        EXPECT_EQ(text->sprites[k]->getColor(), sf::Color(10, 20, 30, 40));
        EXPECT_EQ(text->sprites[k]->getPosition(),
                  sf::Vector2f(148.0f + 6.0f * static_cast<float>(k), 50.0f));
    }
}

// Renders the text over black and returns what the screen shows.
sf::Image render(const BMPText& text) {
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(320, 240));
    target.clear(sf::Color::Black);
    target.draw(text);
    // SFML needs display() before the target's texture is read, or the picture may be incomplete.
    target.display();
    return target.getTexture().copyToImage();
}

TEST_F(BMPTextTest, DrawsEachGlyphFromItsCellTintedByTheColour) {
    // 'b' is cell 1 and 'a' cell 0, so the glyphs swap places on screen.
    std::unique_ptr<BMPText> text(font(6).createText(100, 40, "ba", TextAlign::Left));
    sf::Image shown = render(*text);
    // Cell 1 starts at picture column 6, so the top left pixel of 'b' is (6, 0) and its bottom
    // right one, on screen at (105, 51), is (11, 11). The black checks lie one pixel outside the
    // 12x12 text, at its left, right and bottom.
    EXPECT_EQ(shown.getPixel(100, 40), patternColour(6, 0));
    EXPECT_EQ(shown.getPixel(105, 51), patternColour(11, 11));
    EXPECT_EQ(shown.getPixel(106, 40), patternColour(0, 0));
    EXPECT_EQ(shown.getPixel(99, 40), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(112, 40), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(100, 52), sf::Color::Black);

    text->setColor(sf::Color(255, 0, 0));
    shown = render(*text);
    const sf::Color cell = patternColour(6, 0);
    // Tinting multiplies each channel: (45, 5, 79) under pure red leaves (45, 0, 0).
    EXPECT_EQ(shown.getPixel(100, 40), sf::Color(cell.r, 0, 0));
}

TEST_F(BMPTextTest, EmptyTextDrawsNothing) {
    std::unique_ptr<BMPText> text(font(6).createText(0, 0, "", TextAlign::Left));
    const sf::Image shown = render(*text);
    // Every seventh pixel is enough: a stray glyph at the origin would cover (0, 0), where the
    // pattern is not black.
    for (unsigned y = 0; y < 240; y += 7) {
        for (unsigned x = 0; x < 320; x += 7) {
            ASSERT_EQ(shown.getPixel(x, y), sf::Color::Black) << x << "," << y;
        }
    }
}

}  // namespace
