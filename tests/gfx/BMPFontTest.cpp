/*
 * Checks that loading a bitmap font stores its texture, cell size and character map together, or
 * leaves all of them as they were when the picture can't be read.
 */
#include "gfx/BMPFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/BMPText.h"
#include "gfx/GfxTestSupport.h"
#include "gfx/GlyphMap.h"
#include "gfx/TextAlign.h"

namespace {

// The number of cells in a font picture, one per character of the map, so a picture is this many
// glyph widths wide.
const int MAP_LENGTH = static_cast<int>(std::string(GLYPH_MAP).size());

TEST(BMPFontLoad, StoresTheCellSizeAndMap) {
    PictureDir dir;
    ASSERT_TRUE(savePattern(dir.file("font.png"), MAP_LENGTH * 6, 12));
    BMPFont font;
    ASSERT_TRUE(font.load(dir.file("font.png"), 6, 12, GLYPH_MAP));
    EXPECT_EQ(font.glyphWidth, 6);
    EXPECT_EQ(font.glyphHeight, 12);
    EXPECT_EQ(font.glyphMap, GLYPH_MAP);
    EXPECT_EQ(font.texture.getSize(), sf::Vector2u(MAP_LENGTH * 6, 12));
    // Smoothing would blend neighbouring cells at the glyphs' edges.
    EXPECT_FALSE(font.texture.isSmooth());
    EXPECT_FALSE(font.texture.isRepeated());
}

TEST(BMPFontLoad, FailureChangesNothing) {
    PictureDir dir;
    BMPFont fresh;
    EXPECT_FALSE(fresh.load(dir.file("missing.png"), 6, 12, GLYPH_MAP));
    EXPECT_EQ(fresh.glyphWidth, 0);
    EXPECT_EQ(fresh.glyphHeight, 0);
    EXPECT_TRUE(fresh.glyphMap.empty());
    EXPECT_EQ(fresh.texture.getSize(), sf::Vector2u(0, 0));

    ASSERT_TRUE(savePattern(dir.file("font.png"), MAP_LENGTH * 6, 12));
    BMPFont loaded;
    ASSERT_TRUE(loaded.load(dir.file("font.png"), 6, 12, GLYPH_MAP));
    // Size and map differ from those already loaded, so a value stored before the picture failed
    // to load would show up below.
    EXPECT_FALSE(loaded.load(dir.file("missing.png"), 10, 20, "xyz"));
    EXPECT_EQ(loaded.glyphWidth, 6);
    EXPECT_EQ(loaded.glyphHeight, 12);
    EXPECT_EQ(loaded.glyphMap, GLYPH_MAP);
    EXPECT_EQ(loaded.texture.getSize(), sf::Vector2u(MAP_LENGTH * 6, 12));
}

}  // namespace
