/*
 * Checks a backdrop that tiles a small picture over the 320x240 screen and slides it down with a
 * shader. Each test works in its own scratch directory, because load() finds the picture by a path
 * relative to the working directory. The scroll tests need no load() and look only at the number,
 * which counts picture heights; the drawing tests load first, set or reset the scroll, then
 * compare rendered pixels with the pattern.
 */
#include "gfx/ScrollingBackground.h"

#include <gtest/gtest.h>
#include <SFML/Graphics/RenderTexture.hpp>

#include <filesystem>
#include <string>

#include "gfx/GfxTestSupport.h"

namespace {

const unsigned PICTURE_SIZE = 16;

// Runs in a scratch directory whose data/background.png is a 16x16 pattern.
class ScrollingBackgroundTest : public ::testing::Test {
protected:
    // The backdrop is already constructed when this runs, but it reads the picture only in load(),
    // which each test calls for itself.
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "data");
        ASSERT_TRUE(savePattern(dir.file("data/background.png"), PICTURE_SIZE, PICTURE_SIZE));
    }

    sf::Image render() {
        sf::RenderTexture target;
        EXPECT_TRUE(target.create(320, 240));
        target.setView(sf::View(sf::FloatRect(0.0f, 0.0f, 320.0f, 240.0f)));
        target.clear(sf::Color::Black);
        backdrop.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    }

    // The order of these members matters: inside needs dir.path when it is built, and is destroyed
    // before dir, so the working directory is put back while dir still exists.
    PictureDir dir;
    WorkingDir inside{dir.path};
    ScrollingBackground backdrop;
};

TEST_F(ScrollingBackgroundTest, LoadRepeatsThePictureOverTheScreen) {
    ASSERT_TRUE(backdrop.load());
    EXPECT_TRUE(backdrop.texture.isRepeated());
    EXPECT_FALSE(backdrop.texture.isSmooth());
    EXPECT_EQ(backdrop.sprite.getTexture(), &backdrop.texture);
    // The rectangle is larger than the 16x16 picture, so it takes the repeated texture to fill it,
    // with 20 tiles across and 15 down.
    EXPECT_EQ(backdrop.sprite.getTextureRect(), sf::IntRect(0, 0, 320, 240));
    EXPECT_EQ(backdrop.sprite.getPosition(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(backdrop.scroll, 0.0f);
    // Holds on machines with and without shaders; where they are available, a shader that does not
    // build fails here.
    EXPECT_EQ(backdrop.shaderReady, sf::Shader::isAvailable());
}

TEST_F(ScrollingBackgroundTest, LoadFailsWithoutThePicture) {
    std::filesystem::remove(dir.file("data/background.png"));
    EXPECT_FALSE(backdrop.load());
    EXPECT_FALSE(backdrop.shaderReady);
}

TEST_F(ScrollingBackgroundTest, ShaderSourceIsExact) {
    EXPECT_EQ(std::string(BACKGROUND_SHADER),
              "uniform sampler2D source;\nuniform float t;\nvoid main() {\n\tvec2 texCoord = "
              "vec2(gl_TexCoord[0]);\n\tgl_FragColor = texture2D(source, vec2(texCoord.x, "
              "texCoord.y-t));\n}");
}

// A picture height takes 1.5 seconds: 180 steps of 0.0125 make 2.25 seconds, and 2.25 / 1.5 = 1.5.
TEST_F(ScrollingBackgroundTest, OneAndAHalfPicturesInTwoAndAQuarterSeconds) {
    for (int i = 0; i < 180; ++i) {
        backdrop.advance(0.0125f);
    }
    // Single-precision sums fall a little short of the exact value.
    EXPECT_LT(backdrop.scroll, 1.5f);
    EXPECT_GT(backdrop.scroll, 1.499f);
}

// Each step of 1.5 seconds adds 1. From 239.005 that passes 240 and leaves 0.005, while from 239
// it lands on exactly 240 and stays. The tolerance is needed because floats near 240 are about
// 0.000015 apart.
TEST_F(ScrollingBackgroundTest, WrapsOnlyPastTwoHundredAndForty) {
    backdrop.scroll = 239.005f;
    backdrop.advance(1.5f);
    EXPECT_NEAR(backdrop.scroll, 0.005f, 1e-4f);

    backdrop.scroll = 239.0f;
    backdrop.advance(1.5f);
    EXPECT_EQ(backdrop.scroll, 240.0f);

    backdrop.advance(0.0125f);
    EXPECT_NEAR(backdrop.scroll, 0.0125f / 1.5f, 1e-4f);
}

TEST_F(ScrollingBackgroundTest, ResetReturnsToZero) {
    backdrop.scroll = 17.25f;
    backdrop.reset();
    EXPECT_EQ(backdrop.scroll, 0.0f);
}

TEST_F(ScrollingBackgroundTest, DrawsTheTiledPictureFromTheTopLeft) {
    ASSERT_TRUE(backdrop.load());
    // Moves the picture by about 0.31 of its height, so the pixels below match only if reset()
    // takes effect in the drawing.
    for (int i = 0; i < 37; ++i) {
        backdrop.advance(0.0125f);
    }
    backdrop.reset();
    const sf::Image shown = render();
    EXPECT_EQ(shown.getPixel(0, 0), patternColour(0, 0));
    EXPECT_EQ(shown.getPixel(5, 9), patternColour(5, 9));
    // The next tiles across and down, and the last one in the corner.
    EXPECT_EQ(shown.getPixel(16, 0), patternColour(0, 0));
    // Screen pixels map to the picture modulo 16: 35 gives 3 and 50 gives 2.
    EXPECT_EQ(shown.getPixel(35, 50), patternColour(3, 2));
    EXPECT_EQ(shown.getPixel(319, 239), patternColour(15, 15));
}

TEST_F(ScrollingBackgroundTest, ScrollSlidesThePictureDown) {
    ASSERT_TRUE(backdrop.load());
    if (!backdrop.shaderReady) {
        GTEST_SKIP() << "no shader support: the backdrop stands still";
    }
    backdrop.scroll = 0.5f;  // half a picture height
    const sf::Image shown = render();
    // Half a height is 8 pixels, so screen row y shows picture row (y - 8) modulo 16: row 0 shows
    // 8, and row 100 shows 92 modulo 16 = 12.
    EXPECT_EQ(shown.getPixel(0, 8), patternColour(0, 0));
    EXPECT_EQ(shown.getPixel(3, 0), patternColour(3, 8));
    EXPECT_EQ(shown.getPixel(20, 100), patternColour(4, 12));
}

// The scroll is the same half height as in the test above, yet row 50 must show picture row 2, not
// 10.
TEST_F(ScrollingBackgroundTest, WithoutTheShaderThePictureStandsStill) {
    ASSERT_TRUE(backdrop.load());
    backdrop.shaderReady = false;  // as where shaders are missing or did not build
    backdrop.scroll = 0.5f;
    const sf::Image shown = render();
    EXPECT_EQ(shown.getPixel(0, 0), patternColour(0, 0));
    EXPECT_EQ(shown.getPixel(35, 50), patternColour(3, 2));
}

}  // namespace
