// The pictures and sounds the game loads, checked against the layouts the
// code relies on: cell grids, tile boxes, screen rectangles, WAV formats.
#include <gtest/gtest.h>
#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/GlyphMap.h"

namespace {

std::string dataPath(const std::string& name) {
    return std::string(BRIMVEX_SOURCE_DIR) + "/data/" + name;
}

// A failed load is reported with the file's name, but the test goes on with an empty image.
sf::Image picture(const std::string& name) {
    sf::Image image;
    EXPECT_TRUE(image.loadFromFile(dataPath(name))) << name;
    return image;
}

// The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure green 255
// * 587 / 1000 = 149. Alpha plays no part.
int luminance(sf::Color c) {
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// Whether any pixel of the rectangle is not fully transparent.
bool inked(const sf::Image& image, int x0, int y0, int w, int h) {
    // getPixel does not check its bounds, so the rectangle must lie inside the picture.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (image.getPixel(x, y).a != 0)
                return true;
    return false;
}

struct FontCase {
    const char* file;
    int glyphWidth, glyphHeight;
};

class AssetFont : public ::testing::TestWithParam<FontCase> {};

}  // namespace

TEST_P(AssetFont, HoldsOneInkedCellPerGlyphAndAnEmptySpace) {
    const FontCase& font = GetParam();
    sf::Image image = picture(font.file);
    const std::string map = GLYPH_MAP;
    // The cells lie in one row in the map's order, so its length fixes the width: 78 * 6 = 468
    // pixels for the small font, 780 for the large one.
    ASSERT_EQ(map.size(), 78u);
    ASSERT_EQ(image.getSize(), sf::Vector2u(78u * font.glyphWidth, font.glyphHeight));
    for (size_t i = 0; i < map.size(); ++i) {
        int x0 = static_cast<int>(i) * font.glyphWidth;
        if (map[i] == ' ') {
            EXPECT_FALSE(inked(image, x0, 0, font.glyphWidth, font.glyphHeight)) << "space";
            continue;
        }
        // Light ink, so a multiplied yellow tint still reads as yellow.
        int brightest = 0;
        for (int y = 0; y < font.glyphHeight; ++y)
            for (int x = x0; x < x0 + font.glyphWidth; ++x) {
                sf::Color c = image.getPixel(x, y);
                // Only fully opaque pixels count; a glyph drawn in nothing but half-transparent
                // ink would leave the brightest at 0 and fail.
                if (c.a == 255)
                    brightest = std::max(brightest, luminance(c));
            }
        EXPECT_GE(brightest, 200) << "'" << map[i] << "' has no light ink";
    }
}

INSTANTIATE_TEST_SUITE_P(AssetFonts, AssetFont,
                         ::testing::Values(FontCase{"default_font.png", 6, 12},
                                           FontCase{"large_font.png", 10, 20}));

TEST(AssetPictures, TilesAreSevenHardEdgedShapesOnTransparency) {
    sf::Image tiles = picture("tiles.png");
    // Seven tiles of 24 pixels in one row: 7 * 24 = 168.
    ASSERT_EQ(tiles.getSize(), sf::Vector2u(168, 24));
    std::vector<std::vector<bool>> shapes;
    for (int k = 0; k < 7; ++k) {
        int x0 = 24 * k;
        for (sf::Vector2i corner : {sf::Vector2i{0, 0}, {23, 0}, {0, 23}, {23, 23}})
            EXPECT_EQ(tiles.getPixel(x0 + corner.x, corner.y).a, 0) << "kind " << k;
        EXPECT_EQ(tiles.getPixel(x0 + 12, 12).a, 255) << "kind " << k;
        std::vector<bool> shape;
        // Each tile becomes 576 flags, row by row, so the same index means the same pixel in every
        // shape. An alpha between 0 and 255 would be a soft edge.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                sf::Uint8 a = tiles.getPixel(x0 + x, y).a;
                EXPECT_TRUE(a == 0 || a == 255) << "kind " << k << " blurred at " << x << "," << y;
                shape.push_back(a != 0);
            }
        shapes.push_back(shape);
    }
    // Silhouettes, not just colours, tell the kinds apart.
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
            // Counts the pixels inked in one tile and clear in the other. Colour is left out, so
            // two tiles of the same outline give 0 however they are painted; 30 of 576 is about a
            // twentieth of the tile.
            int differing = 0;
            for (size_t i = 0; i < shapes[a].size(); ++i)
                differing += shapes[a][i] != shapes[b][i];
            EXPECT_GE(differing, 30) << "kinds " << a << " and " << b << " share a silhouette";
        }
}

TEST(AssetPictures, SelectionFramesLeaveTheTileUncovered) {
    // Each frame is 28 pixels square: the 24-pixel tile and a border of 2 on every side. The
    // border may be inked, the middle must stay clear.
    sf::Image frames = picture("sel_tile.png");
    ASSERT_EQ(frames.getSize().y, 28u);
    ASSERT_EQ(frames.getSize().x % 28u, 0u);
    const int count = static_cast<int>(frames.getSize().x / 28u);
    ASSERT_GE(count, 4);
    bool animated = false;
    for (int f = 0; f < count; ++f) {
        EXPECT_TRUE(inked(frames, 28 * f, 0, 28, 2)) << "frame " << f;
        EXPECT_FALSE(inked(frames, 28 * f + 2, 2, 24, 24)) << "frame " << f << " covers the tile";
        // Looks for one pixel that differs from the same place in the first frame and stops at the
        // first found. Frame 0 is compared with itself and so cannot set the flag.
        for (int y = 0; y < 28 && !animated; ++y)
            for (int x = 0; x < 28 && !animated; ++x)
                animated = frames.getPixel(28 * f + x, y) != frames.getPixel(x, y);
    }
    EXPECT_TRUE(animated);
}

TEST(AssetPictures, BackdropTilesTheScreenWithoutSeamsAndStaysCalm) {
    sf::Image back = picture("background.png");
    const int w = static_cast<int>(back.getSize().x), h = static_cast<int>(back.getSize().y);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The width and height must divide the 320 by 240 screen, so that whole copies fill it and
    // none is cut at an edge.
    EXPECT_EQ(320 % w, 0);
    EXPECT_EQ(240 % h, 0);
    // Across the wrap the picture changes no more than between any two
    // neighbouring columns or rows inside it.
    auto jump = [&](int x0, int y0, int x1, int y1) {
        sf::Color a = back.getPixel(x0, y0), b = back.getPixel(x1, y1);
        return std::abs(luminance(a) - luminance(b));
    };
    // The lightest starts at the bottom of the range and the darkest at the top, so the first
    // pixel replaces both.
    int inner = 0, wrap = 0, lightest = 0, darkest = 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            sf::Color c = back.getPixel(x, y);
            EXPECT_EQ(c.a, 255);
            lightest = std::max(lightest, luminance(c));
            darkest = std::min(darkest, luminance(c));
            // The last column and row have no neighbour inside the picture; their step to the
            // opposite edge is measured apart, as the wrap.
            if (x + 1 < w)
                inner = std::max(inner, jump(x, y, x + 1, y));
            if (y + 1 < h)
                inner = std::max(inner, jump(x, y, x, y + 1));
        }
    for (int y = 0; y < h; ++y)
        wrap = std::max(wrap, jump(w - 1, y, 0, y));
    for (int x = 0; x < w; ++x)
        wrap = std::max(wrap, jump(x, h - 1, x, 0));
    // The limit comes from the picture itself: if its largest inner step is 12, a step of 13
    // across the wrap fails.
    EXPECT_LE(wrap, inner);
    EXPECT_LE(lightest - darkest, 80) << "too busy behind the menu texts";
    EXPECT_LE(lightest, 140);
}

TEST(AssetPictures, TitleFitsAboveTheMenu) {
    sf::Image title = picture("title.png");
    const int w = static_cast<int>(title.getSize().x), h = static_cast<int>(title.getSize().y);
    EXPECT_LE(w, 320);
    EXPECT_LE(h, 56);  // its top at y 44, the first entry at y 100
    EXPECT_TRUE(inked(title, 0, 0, w, h));
    // A clear line of pixels on all four sides shows that the lettering is not cut off at the
    // picture's edge.
    EXPECT_FALSE(inked(title, 0, 0, w, 1));
    EXPECT_FALSE(inked(title, 0, h - 1, w, 1));
    EXPECT_FALSE(inked(title, 0, 0, 1, h));
    EXPECT_FALSE(inked(title, w - 1, 0, 1, h));
}

TEST(AssetPictures, PlayBackgroundHasADarkWellAndDarkPlatesForTheTexts) {
    sf::Image bg = picture("play_bg.png");
    ASSERT_EQ(bg.getSize(), sf::Vector2u(320, 240));
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(bg.getPixel(x, y).a, 255) << x << "," << y;
    // The far edges are not included: 60 to 260 and 30 to 230 cover the 200 by 200 pixels of the
    // well. As it returns the brightest pixel, an upper limit binds the whole rectangle, while a
    // lower one needs just a single pixel to reach it.
    auto brightestIn = [&](int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max(best, luminance(bg.getPixel(x, y)));
        return best;
    };
    EXPECT_LE(brightestIn(60, 30, 260, 230), 40) << "the well";
    // A frame stands out around the well.
    EXPECT_GE(brightestIn(54, 24, 60, 236), 100);
    EXPECT_GE(brightestIn(260, 24, 266, 236), 100);
    // Score, level, multiplier and the progress counter's track.
    EXPECT_LE(brightestIn(60, 5, 130, 25), 40);
    EXPECT_LE(brightestIn(180, 5, 260, 25), 40);
    EXPECT_LE(brightestIn(20, 32, 50, 52), 40);
    EXPECT_LE(brightestIn(268, 40, 298, 240), 60);
}

TEST(AssetPictures, ScrambleButtonFitsBesideTheBoardAndIsMostlyLight) {
    sf::Image button = picture("scramble.png");
    const int w = static_cast<int>(button.getSize().x), h = static_cast<int>(button.getSize().y);
    // The check for the floating text below is the tighter one: a width of 39 gives 271 + 19 + 30
    // = 320 and passes, 40 gives 321 and fails.
    EXPECT_LE(w, 49);  // from x 271 to the screen's edge
    // "Scrambled!" (60 pixels) floats centred over the button and must not run off the screen.
    EXPECT_LE(271 + w / 2 + 30, 320);
    EXPECT_LE(h, 200);
    long light = 0, opaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            sf::Color c = button.getPixel(x, y);
            // Clear pixels are never seen, so their stored colour must not count as light or dark.
            if (c.a == 0)
                continue;
            ++opaque;
            light += luminance(c) >= 160;
        }
    // More than half of the rectangle must be opaque. This also stops an empty picture, for which
    // the next check would pass as 0 >= 0.
    ASSERT_GT(opaque, w * h / 2);
    EXPECT_GE(light * 2, opaque) << "tints would barely show";
}

TEST(AssetPictures, IconIsThirtyTwoSquare) {
    EXPECT_EQ(picture("brimvex.png").getSize(), sf::Vector2u(32, 32));
}

TEST(AssetPictures, FontLicenceShipsWithTheFonts) {
    std::ifstream in(dataPath("FONT-LICENSE.txt"));
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
    EXPECT_NE(text.find("Dimitar Toshkov Zhekov"), std::string::npos);
}

namespace {

struct SoundCase {
    const char* file;
    double longest;  // seconds
};

class AssetSound : public ::testing::TestWithParam<SoundCase> {};

// Reads n bytes, at most four, with the lowest first, by starting at the last: 44 AC 00 00 in hex
// becomes 0xAC44, which is 44100. The caller makes sure that the bytes are there.
std::uint32_t little(const std::string& bytes, size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

TEST_P(AssetSound, IsShortMonoPcmPeakingNearMinusThreeDecibels) {
    const SoundCase& sound = GetParam();
    std::ifstream in(dataPath(sound.file), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain PCM header takes 44 bytes; the fields read below all end by byte 36.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The format chunk must follow the form type directly, or the fixed offsets below would point
    // at other data.
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(little(bytes, 20, 2), 1u) << "not plain PCM";
    EXPECT_EQ(little(bytes, 22, 2), 1u) << "channels";
    EXPECT_EQ(little(bytes, 24, 4), 44100u) << "rate";
    EXPECT_EQ(little(bytes, 34, 2), 16u) << "bits";

    sf::InputSoundFile file;
    ASSERT_TRUE(file.openFromFile(dataPath(sound.file)));
    ASSERT_EQ(file.getChannelCount(), 1u);
    ASSERT_EQ(file.getSampleRate(), 44100u);
    // The count covers all channels together; with the single channel asserted above it is also
    // the number of moments in time, so dividing by the rate gives seconds.
    std::vector<sf::Int16> samples(static_cast<size_t>(file.getSampleCount()));
    ASSERT_EQ(file.read(samples.data(), samples.size()), samples.size());
    double seconds = static_cast<double>(samples.size()) / 44100.0;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, sound.longest);

    int peak = 0;
    // Widened to int first, since the positive of -32768 does not fit in 16 bits.
    for (sf::Int16 s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Measured against full scale, 32768: a peak of about 23200 is -3 dB, and the tolerance allows
    // roughly 21900 to 24570. Silence gives minus infinity and fails.
    double dbfs = 20.0 * std::log10(peak / 32768.0);
    EXPECT_NEAR(dbfs, -3.0, 0.5);
    // Faded in and out: neither end clicks.
    EXPECT_LT(std::abs(static_cast<int>(samples.front())), 200);
    EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200);
}

INSTANTIATE_TEST_SUITE_P(AssetSounds, AssetSound,
                         ::testing::Values(SoundCase{"select.wav", 0.1},
                                           SoundCase{"score.wav", 0.4},
                                           SoundCase{"limit.wav", 0.25},
                                           SoundCase{"scramble.wav", 0.6},
                                           SoundCase{"levelup.wav", 1.5}));
