/*
 * Drives a whole title scene update by update with scripted input and checks what init sets up,
 * when the input latch sets and clears, how the backdrop scrolls, and which pixels a frame shows.
 * The fixture's SetUp runs init alone, so a test begins in the entry state with the latch on.
 * Tests that need a reacting menu first call startMenu() or restart(), which spend one update on
 * the handover with nothing held. Recorded sounds serve as a second witness: they show that an
 * action happened exactly as often as expected.
 */
#include "title/MenuScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/LogicalWindow.h"
#include "title/TitleFixture.h"

namespace title_test {
namespace {

class MenuSceneTest : public TitleTest {};

TEST_F(MenuSceneTest, InitLoadsEverythingAndStartsLatchedInTheEntryState) {
    EXPECT_TRUE(scene->latch);
    EXPECT_EQ(scene->state, &scene->entryState);
    EXPECT_TRUE(scene->states.empty());
    EXPECT_EQ(scene->entryState.scene, scene.get());
    EXPECT_EQ(scene->mainState.scene, scene.get());
    EXPECT_EQ(scene->creditsState.scene, scene.get());
    EXPECT_EQ(scene->defaultFont.glyphWidth, 6);
    EXPECT_EQ(scene->defaultFont.glyphHeight, 12);
    EXPECT_EQ(scene->defaultFont.glyphMap, GLYPH_MAP);
    EXPECT_EQ(scene->background.scroll, 0.0f);

    // The expected rectangle and position are worked out from the loaded texture, because its size
    // depends on which art is in use.
    const sf::Vector2u size = scene->titleTexture.getSize();
    ASSERT_LE(size.x, 320u);
    // An SFML sprite keeps only a pointer to its texture, so it has to point at this scene's own
    // member.
    EXPECT_EQ(scene->titleSprite.getTexture(), &scene->titleTexture);
    EXPECT_EQ(scene->titleSprite.getTextureRect(),
              sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)));
    EXPECT_EQ(scene->titleSprite.getPosition(),
              sf::Vector2f(static_cast<float>(160 - static_cast<int>(size.x) / 2), 44.0f));
}

class MenuSceneStandInTest : public TitleTest {
protected:
    MenuSceneStandInTest() : TitleTest(true) {}
};

TEST_F(MenuSceneStandInTest, OddTitleWidthRoundsTheCentringDown) {
    // Integer halving gives 201 / 2 = 100 and 160 - 100 = 60; halving as a float would put the
    // sprite at 59.5.
    EXPECT_EQ(scene->titleSprite.getPosition(), sf::Vector2f(60.0f, 44.0f));
}

TEST_F(MenuSceneStandInTest, InitFailsWithoutAnyOfItsPictures) {
    // One picture at a time is moved aside and put back, so each round proves that this file alone
    // is enough to make init fail.
    for (const char* picture : {"data/background.png", "data/title.png", "data/default_font.png"}) {
        SCOPED_TRACE(picture);
        const std::string aside = std::string(picture) + ".aside";
        std::filesystem::rename(picture, aside);
        // A separate scene is needed because SetUp has already initialised the fixture's own.
        MenuScene missing;
        EXPECT_FALSE(missing.init(t.game));
        // A failed init leaves no current state. EXPECT rather than ASSERT lets the round go on to
        // restore the picture.
        EXPECT_EQ(missing.state, nullptr);
        std::filesystem::rename(aside, picture);
    }
}

// One row of the latch table: the input to hold, whether the controls are enabled, and the latch
// value expected after each of the three updates.
struct Held {
    const char* name;
    std::function<void(ScriptedInput&)> hold;
    bool enabled;
    bool keepsLatch;
};

// The menu stays deaf while anything it reacts to is still held.
TEST_F(MenuSceneTest, LatchReleasesOnlyWhenEveryMenuInputIsUp) {
    // Left and Right do not hold the latch, since the menu has no use for them. With the controls
    // disabled, held keys no longer count, but the left button still does.
    const std::vector<Held> cases = {
        {"nothing", [](ScriptedInput&) {}, true, false},
        {"Up", [](ScriptedInput& in) { in.press(sf::Keyboard::Up); }, true, true},
        {"Down", [](ScriptedInput& in) { in.press(sf::Keyboard::Down); }, true, true},
        {"Z", [](ScriptedInput& in) { in.press(sf::Keyboard::Z); }, true, true},
        {"Return", [](ScriptedInput& in) { in.press(sf::Keyboard::Return); }, true, true},
        {"Escape", [](ScriptedInput& in) { in.press(sf::Keyboard::Escape); }, true, true},
        {"left button", [](ScriptedInput& in) { in.button = true; }, true, true},
        {"Left and Right",
         [](ScriptedInput& in) {
             in.press(sf::Keyboard::Left);
             in.press(sf::Keyboard::Right);
         },
         true, false},
        {"Up while disabled", [](ScriptedInput& in) { in.press(sf::Keyboard::Up); }, false, false},
        {"Z while disabled", [](ScriptedInput& in) { in.press(sf::Keyboard::Z); }, false, false},
        {"Escape while disabled", [](ScriptedInput& in) { in.press(sf::Keyboard::Escape); }, false,
         false},
        {"left button while disabled", [](ScriptedInput& in) { in.button = true; }, false, true},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand instead of through restart(), whose startMenu() would clear the latch
        // before the input is held.
        scene = std::make_unique<MenuScene>();
        ASSERT_TRUE(scene->init(t.game));
        t.input->releaseAll();
        // Set again in each round, because t.game and its controls outlive the scene.
        t.game.controls->enabled = c.enabled;
        c.hold(*t.input);
        for (int i = 0; i < 3; ++i) {
            update();
            EXPECT_EQ(scene->latch, c.keepsLatch);
        }
        t.input->releaseAll();
        t.input->keys.clear();
        update();
        EXPECT_FALSE(scene->latch);
    }
    // Covers all rounds together: no case may have moved or started anything.
    EXPECT_EQ(heard(), Sounds{});
}

// Which menu events set the latch; the release step then clears it once
// everything is up.
TEST_F(MenuSceneTest, MenuActionsSetTheLatch) {
    startMenu();
    t.input->press(sf::Keyboard::Down);
    update();
    EXPECT_TRUE(scene->latch) << "Down moved";
    t.input->releaseAll();
    update();
    EXPECT_FALSE(scene->latch);

    // Up latches only because Down left the highlight on entry 1; on the first entry it would do
    // nothing.
    t.input->press(sf::Keyboard::Up);
    update();
    EXPECT_TRUE(scene->latch) << "Up moved";
    t.input->releaseAll();
    update();

    // A pointer hit moves the highlight but never latches.
    pointAt(160.0f, 148.0f);
    update();
    EXPECT_EQ(menu().list.selected, 3u);
    EXPECT_FALSE(scene->latch) << "pointer moved";

    t.input->press(sf::Keyboard::Z);
    update();
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_TRUE(scene->latch) << "credits opened";
    t.input->releaseAll();
    // The latch must be clear before Escape is pressed, or the credits would ignore it.
    update();
    EXPECT_FALSE(scene->latch);

    t.input->press(sf::Keyboard::Escape);
    update();
    EXPECT_EQ(scene->state, &scene->mainState);
    EXPECT_TRUE(scene->latch) << "credits left";
    // Down, Up, the pointer onto Credits, opening and leaving them.
    EXPECT_EQ(heard(), Sounds(5, "select@0"));
}

TEST_F(MenuSceneTest, EscapeOnTheMenuOnlyHoldsTheLatch) {
    startMenu();
    t.input->press(sf::Keyboard::Escape);
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_FALSE(scene->latch) << "Escape does not latch by itself";
    EXPECT_EQ(scene->state, &scene->mainState);
    EXPECT_EQ(menu().list.selected, 0u);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(t.game.quit);

    // Once latched by a move, held Escape keeps it set.
    t.input->press(sf::Keyboard::Down);
    update();
    // Only Down is let go, so Escape alone now has to keep the latch on.
    t.input->release(sf::Keyboard::Down);
    update();
    EXPECT_TRUE(scene->latch);
    t.input->release(sf::Keyboard::Escape);
    update();
    EXPECT_FALSE(scene->latch);
    EXPECT_EQ(heard(), Sounds{"select@0"}) << "the move alone";
}

TEST_F(MenuSceneTest, BackdropAdvancesAtEveryUpdateWhateverTheInput) {
    // Summed step by step like the scroll itself: the comparison is exact, and one multiplication
    // could round differently.
    float expected = 0.0f;
    t.input->press(sf::Keyboard::Z);  // latched from init: nothing acts
    for (int i = 0; i < 10; ++i) {
        update();
        expected += t.game.step / 1.5f;
        EXPECT_EQ(scene->background.scroll, expected);
    }
    t.input->releaseAll();
    // Clears the latch so that the next Z acts; the backdrop moves in this update too.
    update();
    expected += t.game.step / 1.5f;
    pointAt(160.0f, 148.0f);
    t.input->press(sf::Keyboard::Z);
    update();  // opens the credits
    expected += t.game.step / 1.5f;
    ASSERT_EQ(scene->state, &scene->creditsState);
    update();
    expected += t.game.step / 1.5f;
    // Thirteen updates in all: ten latched, one for the release, one that opens the credits and
    // one inside them.
    EXPECT_EQ(scene->background.scroll, expected);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "hover onto Credits, opening it";
}

}  // namespace
}  // namespace title_test

namespace title_test {
namespace {

// Draws the scene into a real 320x240 window and reads the frame back.
class MenuSceneDrawTest : public TitleTest {
protected:
    MenuSceneDrawTest() : TitleTest(true) {}

    // Draws the current state without updating it. The view maps one unit to one pixel, and the
    // black clear makes any spot the backdrop misses differ from BACKDROP.
    sf::Image frame() {
        screen.window.setView(sf::View(sf::FloatRect(0.0f, 0.0f, 320.0f, 240.0f)));
        screen.window.clear(sf::Color::Black);
        scene->draw(screen.window);
        return screen.shown();
    }

    LogicalWindow screen;
};

TEST_F(MenuSceneDrawTest, BackdropAndCentredTitleBeforeTheFirstUpdate) {
    const sf::Image shown = frame();
    // The 201-pixel title spans x 60 to 260 and y 44 to 83.
    EXPECT_EQ(shown.getPixel(60, 44), TITLE);
    // The last title pixel: 60 + 201 - 1 = 260 and 44 + 40 - 1 = 83. The next four checks sit one
    // pixel outside each side.
    EXPECT_EQ(shown.getPixel(260, 83), TITLE);
    EXPECT_EQ(shown.getPixel(59, 60), BACKDROP);
    EXPECT_EQ(shown.getPixel(261, 60), BACKDROP);
    EXPECT_EQ(shown.getPixel(160, 43), BACKDROP);
    EXPECT_EQ(shown.getPixel(160, 84), BACKDROP);
    // No texts yet: every row of the menu and the score line shows the backdrop.
    for (unsigned y = 84; y < 240; ++y) {
        for (unsigned x = 0; x < 320; ++x) {
            // ASSERT stops at the first wrong pixel instead of reporting up to 320 * 156 of them.
            ASSERT_EQ(shown.getPixel(x, y), BACKDROP) << x << ", " << y;
        }
    }
}

TEST_F(MenuSceneDrawTest, MenuEntriesAndScoreLineInPlace) {
    // Set before restart(), so that the new scene builds its score line from these values.
    t.game.hiscore = 1234;
    t.game.hilevel = 3;
    restart();
    const sf::Image shown = frame();
    EXPECT_EQ(shown.getPixel(60, 44), TITLE);
    // "S" of "Start Game": its cell starts at x 130, ink from column 1, rows 2-9.
    EXPECT_EQ(shown.getPixel(131, 102), HIGHLIGHT);
    EXPECT_EQ(shown.getPixel(188, 109), HIGHLIGHT);  // the last "e", cell 184-189
    EXPECT_EQ(shown.getPixel(130, 102), BACKDROP);
    EXPECT_EQ(shown.getPixel(131, 101), BACKDROP);
    EXPECT_EQ(shown.getPixel(129, 105), BACKDROP);
    EXPECT_EQ(shown.getPixel(190, 105), BACKDROP);
    // "Practice" starts at 136 in white; "Exit" at 148, row 156.
    EXPECT_EQ(shown.getPixel(137, 116), sf::Color::White);
    EXPECT_EQ(shown.getPixel(149, 158), sf::Color::White);
    // "HI: 001234 (level 3)" from x 100 at y 224.
    EXPECT_EQ(shown.getPixel(101, 226), sf::Color::White);
    // Twenty characters from x 100 put the last cell at 214, so its ink ends at x 218 and y 224 +
    // 9 = 233.
    EXPECT_EQ(shown.getPixel(218, 233), sf::Color::White);
    EXPECT_EQ(shown.getPixel(100, 226), BACKDROP);
    EXPECT_EQ(shown.getPixel(221, 226), BACKDROP);
}

TEST_F(MenuSceneDrawTest, CreditsReplaceTheMenuTexts) {
    startMenu();
    // The pointer is read before the keys, so one update both highlights Credits and opens it.
    pointAt(160.0f, 148.0f);
    t.input->press(sf::Keyboard::Z);
    update();
    ASSERT_EQ(scene->state, &scene->creditsState);
    const sf::Image shown = frame();
    EXPECT_EQ(shown.getPixel(60, 44), TITLE);
    // Row 224 holds the score line only on the menu.
    for (unsigned x = 0; x < 320; ++x) {
        // 226 is the first ink row of a text at y 224, so a score line still drawn would show
        // here.
        ASSERT_EQ(shown.getPixel(x, 226), BACKDROP) << x;
    }
    // The first credits line is white where the highlighted "Start Game" stood.
    const int firstWidth = scene->creditsState.lines[0]->width;
    // Half the width left of 160 is the line's left edge; the extra 1 skips the transparent first
    // column of the glyph cell.
    EXPECT_EQ(shown.getPixel(static_cast<unsigned>(160 - firstWidth / 2 + 1), 102),
              sf::Color::White);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"}));
}

}  // namespace
}  // namespace title_test
