/*
 * Checks how a play state starts up, when it reads input and what it puts on screen. The tests
 * work directly on its fields: they set a board or an input, run some updates or draw, then read
 * back fields, sounds or pixels. Drawing has two stages, tiles into an off-screen canvas and then
 * part of that canvas onto the window, so some tests read the canvas and others the window. Canvas
 * coordinates start at the board's corner, which lies at (60, 30) on screen.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Err.hpp>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "gameplay/PlayFixture.h"
#include "support/LogicalWindow.h"

namespace {

// Digits are tile kinds 0 to 6, read as [row][column]. Each row is the one above moved on by one
// kind, 6 wrapping to 0, so no two neighbours match across or down and a probe one cell off meets
// another kind.
const std::vector<std::string> FULL_BOARD = {
    "01234560", "12345601", "23456012", "34560123", "45601234", "56012345", "60123456", "01234560",
};

// Initialises a play state in a directory of stand-in pictures without the
// named one, and tells what init returned and whether anything was printed.
struct InitWithout {
    // Each run builds its own game, directory and scene, so a case can't profit from a picture
    // loaded by an earlier one. The fonts are loaded before the streams are diverted; only init
    // runs in between, so whatever is caught comes from init.
    InitWithout(const std::string& missing, bool practice) {
        TestGame test;
        PlayDataDir dir(true);
        std::filesystem::remove(dir.path / "data" / missing);
        test.game.practice = practice;
        PlayScene scene;
        scene.defaultFont.load("data/default_font.png", 6, 12, GLYPH_MAP);
        scene.largeFont.load("data/large_font.png", 10, 20, GLYPH_MAP);
        std::ostringstream out;
        std::ostringstream err;
        std::ostringstream library;
        std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
        std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
        // SFML reports a file it can't load on its own stream. That text goes to a separate buffer
        // which is left out of printed, so only the program's own output counts.
        std::streambuf* const oldLibrary = sf::err().rdbuf(library.rdbuf());
        result = scene.playState.init(&scene, test.game);
        // The old buffers must be back before the local string streams are destroyed, or the
        // global streams would be left pointing at dead buffers.
        sf::err().rdbuf(oldLibrary);
        std::cerr.rdbuf(oldErr);
        std::cout.rdbuf(oldOut);
        printed = out.str() + err.str();
    }
    bool result = false;
    std::string printed;
};

// Tells whether a square holds at least one pixel with alpha above 0; a half-transparent one
// counts too. The square must lie inside the image, since getPixel does not check its coordinates.
bool anyOpaque(const sf::Image& image, unsigned left, unsigned top, unsigned size) {
    for (unsigned y = top; y < top + size; ++y) {
        for (unsigned x = left; x < left + size; ++x) {
            if (image.getPixel(x, y).a != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(PlayStateInit, EachMissingPictureFailsWithoutPrinting) {
    struct Case {
        const char* missing;
        bool practice;
        bool succeeds;
    };
    // The scramble picture matters in practice only: the last case removes it from a normal game
    // and init still succeeds. The background is required in both modes.
    const Case cases[] = {
        {"play_bg.png", false, false}, {"tiles.png", false, false},  {"sel_tile.png", false, false},
        {"scramble.png", true, false}, {"play_bg.png", true, false}, {"scramble.png", false, true},
    };
    for (const Case& k : cases) {
        const InitWithout run(k.missing, k.practice);
        EXPECT_EQ(run.result, k.succeeds) << k.missing << (k.practice ? " in practice" : "");
        EXPECT_EQ(run.printed, "") << k.missing;
    }
}

TEST(PlayStateInit, NormalGameStartsAtLevelOneWithItsQuota) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    const PlayState& p = f.play;
    EXPECT_EQ(p.scene, &f.scene);
    EXPECT_EQ(p.canvas.getSize(), sf::Vector2u(256, 256));
    EXPECT_EQ(p.boardSprite.getTexture(), &p.canvas.getTexture());
    // Eight cells of 25 pixels make 200, so the sprite shows just the top left part of the 256
    // pixel canvas.
    EXPECT_EQ(p.boardSprite.getTextureRect(), sf::IntRect(0, 0, 200, 200));
    EXPECT_EQ(p.boardSprite.getPosition(), sf::Vector2f(60.0f, 30.0f));
    EXPECT_EQ(p.backgroundSprite.getPosition(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(p.backgroundSprite.getTextureRect().width,
              static_cast<int>(p.backgroundTexture.getSize().x));
    EXPECT_EQ(p.selection.frameWidth, 28);
    EXPECT_EQ(p.selection.frameHeight, 28);
    EXPECT_FLOAT_EQ(p.selection.frameTime, 0.2f);
    EXPECT_TRUE(p.selection.loop);
    EXPECT_FALSE(p.selection.visible);
    EXPECT_EQ(p.dragOffset, sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(p.axisFactor, sf::Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(p.dragging);
    EXPECT_FALSE(p.practice);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.remaining, 25);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.multiplier, 1);
    EXPECT_EQ(p.lastGroup, 3);
    EXPECT_TRUE(p.animations.empty());
}

TEST(PlayStateInit, PracticeSetsUpTheScrambleButtonAndNoLevel) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    const PlayState& p = f.play;
    EXPECT_TRUE(p.practice);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.remaining, 0);
    const float height = static_cast<float>(p.scrambleTexture.getSize().y);
    // The bottom edge stands at 230, level with the board's at 30 + 200, whatever the picture's
    // height. The left edge is 11 pixels beyond the board's right edge at 60 + 200 = 260.
    EXPECT_EQ(p.scrambleSprite.getPosition(), sf::Vector2f(271.0f, 230.0f - height));
    EXPECT_EQ(p.scrambleSprite.getTexture(), &p.scrambleTexture);
    EXPECT_FALSE(p.scrambleHover);
    EXPECT_FLOAT_EQ(p.scrambleCooldown, 1.0f);
}

TEST(PlayStateUpdate, InputIsNotReadWhileSettling) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.settle();
    // Forces the next update to be a settle pass. The button is already held over cell (1, 2), yet
    // the first update leaves it unread and only the second starts the drag.
    f.play.settling = true;
    f.input.button = true;
    f.input.position = {100.0f, 100.0f};
    f.run(1);
    EXPECT_FALSE(f.play.dragging);
    f.run(1);
    EXPECT_TRUE(f.play.dragging);
}

TEST(PlayStateUpdate, ScrambleButtonIsIgnoredDuringADrag) {
    PlayFixture f(PlayFixture::Practice);
    ASSERT_TRUE(f.ready());
    f.settle();
    f.input.button = true;
    f.input.position = {100.0f, 100.0f};
    f.run(1);
    ASSERT_TRUE(f.play.dragging);
    // Five pixels inside the button's corner, a spot that would count as hovering if no tile were
    // held. The mouse button stays down, so the drag goes on and the scramble button keeps its
    // plain tint.
    const sf::Vector2f button = f.play.scrambleSprite.getPosition() + sf::Vector2f(5.0f, 5.0f);
    f.input.position = button;
    f.run(1);
    EXPECT_TRUE(f.play.dragging);
    EXPECT_FALSE(f.play.scrambleHover);
    EXPECT_EQ(f.play.scrambleSprite.getColor(), sf::Color::White);
    EXPECT_EQ(f.test.sounds.all(), Sounds{});
}

TEST(PlayStateUpdate, FloatingTextsAdvanceInEveryUpdate) {
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.play.floatText(f.scene.defaultFont, 100, 100, "5", TextAlign::Center, 0.8f);
    auto* text = dynamic_cast<AnimatedText*>(f.play.animations.front());
    // The pointer is good only while the list still holds the text; it must not be used after the
    // last run below.
    ASSERT_NE(text, nullptr);
    f.run(4);  // settle passes and input steps alike
    EXPECT_FLOAT_EQ(text->elapsed, 4 * f.game.step);
    // 4 + 61 makes the 65 updates a text of 0.8 seconds lives at a step of 0.0125. It finishes in
    // its last update but stays listed, because finished entries are removed at the start of the
    // following step.
    f.run(61);
    EXPECT_TRUE(text->finished);
    EXPECT_EQ(f.play.animations.size(), 1u);
    f.run(1);
    EXPECT_TRUE(f.play.animations.empty());
}

TEST(PlayStateDraw, EmptyCellsAreNeverDrawnIntoTheCanvas) {
    LogicalWindow w;
    PlayFixture f;
    ASSERT_TRUE(f.ready());
    f.setBoard({
        "0.234560",
        "12345601",
        "234.6012",
        "34560123",
        "45601234",
        "56012345",
        "60123456",
        "0123456.",
    });
    f.play.draw(w.window);
    const sf::Image canvas = f.play.canvas.getTexture().copyToImage();
    // Pairs are column first, then row, the reverse of the strings above: {3, 2} is the dot in
    // "234.6012", at canvas pixel (75, 50).
    const int empty[][2] = {{1, 0}, {3, 2}, {7, 7}};
    for (const auto& e : empty) {
        EXPECT_FALSE(anyOpaque(canvas, 25 * e[0], 25 * e[1], 24)) << e[0] << "," << e[1];
    }
    // Three filled cells, each beside an empty one, prove that the canvas was drawn at all and
    // that an empty cell takes no neighbour with it.
    EXPECT_TRUE(anyOpaque(canvas, 0, 0, 24));
    EXPECT_TRUE(anyOpaque(canvas, 50, 50, 24));
    EXPECT_TRUE(anyOpaque(canvas, 150, 175, 24));
    // The gaps between tiles stay transparent.
    EXPECT_EQ(canvas.getPixel(24, 10).a, 0);
    EXPECT_EQ(canvas.getPixel(10, 24).a, 0);
    // A tile drawn in one frame is gone from the next once its cell is empty.
    f.play.clearCell(0, 0);
    // Passes only if each draw wipes the canvas back to transparent before the tiles go in.
    f.play.draw(w.window);
    const sf::Image next = f.play.canvas.getTexture().copyToImage();
    EXPECT_FALSE(anyOpaque(next, 0, 0, 24));
}

TEST(PlayStateDraw, BoardShowsAtItsScreenPlaceWithTheBackgroundInTheGaps) {
    LogicalWindow w;
    PlayFixture f(PlayFixture::Normal, 1, true);
    ASSERT_TRUE(f.ready());
    f.setBoard(FULL_BOARD);
    f.play.clearCell(7, 0);
    f.play.draw(w.window);
    const sf::Image shown = w.shown();
    const sf::Color background(90, 90, 120, 255);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Cells are 25 pixels apart and tiles 24 wide, so x + 12 hits the middle of a tile and
            // x + 24 the one-pixel gap to its right.
            const unsigned x = 60 + 25 * c;
            const unsigned y = 30 + 25 * r;
            const sf::Color expected =
                c == 7 && r == 0 ? background : standInTileColour(FULL_BOARD[r][c] - '0');
            EXPECT_EQ(shown.getPixel(x + 12, y + 12), expected) << c << "," << r;
            EXPECT_EQ(shown.getPixel(x + 24, y + 12), background) << c << "," << r;
        }
    }
    // A tile pushed below the board's area stays in the canvas, unseen.
    f.play.tileSprite(7, 7).setPosition(175.0f, 205.0f);
    f.play.draw(w.window);
    // Screen point (247, 237) is two rows into the moved tile, which would cover y 235 to 258 if
    // the board sprite showed more than its 200 pixels.
    EXPECT_EQ(w.shown().getPixel(60 + 175 + 12, 30 + 205 + 2), background);
}

namespace {

// From back to front: the backdrop, the texts beside the board, the board,
// the selection frame around the grabbed tile and the floating texts. Each
// layer is tinted apart, and one point where all of the upper three overlap
// and one where only board and frame do tell their order.
TEST(PlayStateDraw, FloatingTextsOverTheSelectionFrameOverTheBoard) {
    LogicalWindow w;
    PlayFixture f(PlayFixture::Normal, 1, true);
    ASSERT_TRUE(f.ready());
    f.setBoard(FULL_BOARD);
    // A tint multiplies a picture's colour channel by channel, so pure green, red and blue each
    // let a single channel through. That gives every tinted layer a colour no other layer can
    // produce.
    const sf::Color frame(0, 90, 0, 255);
    const sf::Color floating(90, 0, 0, 255);
    const sf::Color level(0, 0, 120, 255);
    // The frame around tile (2, 2), at 110..134 x 80..104 on screen.
    f.play.selection.visible = true;
    // The frame is 28 pixels wide and the tile 24, so it starts two pixels up and left of the
    // tile's corner at (110, 80). These are screen coordinates, not canvas ones.
    f.play.selection.sprite.setPosition(108.0f, 78.0f);
    f.play.selection.sprite.setColor(sf::Color::Green);
    f.play.floatText(f.scene.defaultFont, 120, 90, "8", TextAlign::Left, 0.8f);
    // A cast to a reference throws if the newest animation is of another type, so no null check is
    // needed.
    dynamic_cast<AnimatedText&>(*f.play.animations.back()).text->setColor(sf::Color::Red);
    f.play.levelText->setColor(sf::Color::Blue);
    f.play.draw(w.window);
    const sf::Image shown = w.shown();
    // The "8" is 6 by 12 pixels from (120, 90), so this point lies in text, frame and tile at
    // once. The next one, at (112, 82), is left of the text and has only frame and tile.
    EXPECT_EQ(shown.getPixel(122, 95), floating);
    EXPECT_EQ(shown.getPixel(112, 82), frame);
    // Tile (5, 0) is clear of the frame and keeps its own colour, and (200, 10) lies within the
    // level text, which spans x 180 to 259.
    EXPECT_EQ(shown.getPixel(60 + 25 * 5 + 12, 30 + 12), standInTileColour(FULL_BOARD[0][5] - '0'));
    EXPECT_EQ(shown.getPixel(200, 10), level);
}

}  // namespace
