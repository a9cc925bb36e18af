/*
 * Checks the credits page of the title scene: its lines of text, the ways in and out, and the
 * input it must ignore. A test sets keys or the pointer on the scripted input, calls update, then
 * reads the scene's current state, its latch and the sounds. The latch is set while input that
 * already did something is still held, and keeps it from acting again on the next page. Each look
 * at heard() covers only the sounds since the one before.
 */
#include "title/CreditsState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "title/TitleFixture.h"

namespace title_test {
namespace {

class CreditsStateTest : public TitleTest {
protected:
    // Opens the page from the menu's "Credits" entry and lets go of everything.
    void openCredits() {
        startMenu();
        pointAt(160.0f, 148.0f);
        t.input->press(sf::Keyboard::Return);
        update();
        ASSERT_EQ(scene->state, &scene->creditsState);
        // Return is still down when the page opens. Letting go and updating once more clears the
        // latch, so that the page takes the next press.
        t.input->releaseAll();
        update();
        ASSERT_FALSE(scene->latch);
        ASSERT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "hover onto Credits, opening it";
    }
};

TEST_F(CreditsStateTest, SevenCentredLinesInTheirRows) {
    const std::vector<BMPText*>& lines = scene->creditsState.lines;
    ASSERT_EQ(lines.size(), 7u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text = shownText(*lines[i]);
        // Every character has a glyph: nothing silently blank.
        EXPECT_EQ(static_cast<std::size_t>(lines[i]->width), 6 * text.size());
        // At 6 pixels a character, 53 take 318 of the 320 pixel width; one more would need 324.
        EXPECT_LE(text.size(), 53u);
        // Rows lie 14 pixels apart, so the seventh, i = 6, starts at 184.
        EXPECT_EQ(topEdge(*lines[i]), 100.0f + 14.0f * static_cast<float>(i));
        // "version 1.0.2" has 13 characters and is 78 pixels wide, so it starts at 160 - 39 = 121.
        EXPECT_EQ(leftEdge(*lines[i]),
                  static_cast<float>(160 - 6 * static_cast<int>(text.size()) / 2));
        EXPECT_EQ(colourOf(*lines[i]), sf::Color::White);
    }
    EXPECT_EQ(shownText(*lines[1]), "version 1.0.2");
    // The blank rows hold one space, which the width check above counts as 6 pixels.
    EXPECT_EQ(shownText(*lines[2]), " ");
    EXPECT_EQ(shownText(*lines[3]), "Programming / Graphics / Sound");
    EXPECT_EQ(shownText(*lines[5]), " ");
    EXPECT_NE(shownText(*lines[0]).find("the Brimvex! developers"), std::string::npos);
    EXPECT_NE(shownText(*lines[4]).find("the Brimvex! developers"), std::string::npos);
    const std::string copyright = shownText(*lines[6]);
    EXPECT_NE(copyright.find("Copyright"), std::string::npos);
    EXPECT_NE(copyright.find("2026"), std::string::npos);
    EXPECT_NE(copyright.find("the Brimvex! developers"), std::string::npos);
}

// One way to close the page: the name labels a failure, and press puts the input in place without
// updating.
struct Closer {
    const char* name;
    std::function<void(ScriptedInput&)> press;
};

TEST_F(CreditsStateTest, FireEscapeOrAClickAnywhereGoesBackToTheMenu) {
    const std::vector<Closer> closers = {
        {"Z", [](ScriptedInput& in) { in.press(sf::Keyboard::Z); }},
        {"Return", [](ScriptedInput& in) { in.press(sf::Keyboard::Return); }},
        {"Escape", [](ScriptedInput& in) { in.press(sf::Keyboard::Escape); }},
        {"click off every line",
         [](ScriptedInput& in) {
             in.position = {5.0f, 5.0f};
             in.button = true;
         }},
        {"click on a line",
         [](ScriptedInput& in) {
             // The lines are centred on x = 160 and the first starts at y = 100, so this point is
             // on it.
             in.position = {160.0f, 105.0f};
             in.button = true;
         }},
    };
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.name);
        restart();
        openCredits();
        c.press(*t.input);
        update();
        EXPECT_EQ(scene->state, &scene->mainState);
        // An empty stack shows that the page was popped, not that the menu was pushed on top of
        // it.
        EXPECT_TRUE(scene->states.empty());
        EXPECT_TRUE(scene->latch);
        EXPECT_EQ(heard(), Sounds{"select@0"});

        // Back on the menu with "Credits" highlighted; the closing input,
        // still held, does nothing there.
        for (int i = 0; i < 3; ++i) {
            update();
        }
        EXPECT_EQ(scene->state, &scene->mainState);
        EXPECT_EQ(menu().list.selected, 3u);
        EXPECT_EQ(colourOf(*menu().list.items[3]), HIGHLIGHT);
        EXPECT_EQ(heard(), Sounds{});
        t.input->releaseAll();
        t.input->keys.clear();
        update();
        EXPECT_FALSE(scene->latch);
    }
}

TEST_F(CreditsStateTest, TheKeyThatOpenedThePageDoesNotCloseIt) {
    startMenu();
    pointAt(160.0f, 148.0f);
    t.input->press(sf::Keyboard::Z);
    // The first update opens the page; Z stays down through the other four, where the latch must
    // keep it from counting as a closing press.
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_TRUE(scene->latch);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"}))
        << "hover onto Credits, opening it; nothing more";
}

TEST_F(CreditsStateTest, NothingClosesThePageWhileDisabled) {
    openCredits();
    // Switched off only now, as opening the page needs the controls. Escape and the mouse button
    // are not among Keyboard's readings, yet the page must heed the flag for them too.
    t.game.controls->enabled = false;
    t.input->press(sf::Keyboard::Z);
    t.input->press(sf::Keyboard::Escape);
    t.input->button = true;
    for (int i = 0; i < 3; ++i) {
        update();
    }
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_EQ(heard(), Sounds{});
}

TEST_F(CreditsStateTest, UpAndDownDoNothingOnThePage) {
    openCredits();
    t.input->press(sf::Keyboard::Up);
    t.input->press(sf::Keyboard::Down);
    for (int i = 0; i < 3; ++i) {
        update();
    }
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(scene->latch) << "only the latch looks at them, and it was clear";
    // The menu waits under the page, and its selection must not move with these keys.
    EXPECT_EQ(menu().list.selected, 3u);
}

TEST_F(CreditsStateTest, OpensAndClosesAgainWithTheSameLines) {
    // Copies the pointers, so the comparison at the end shows that the same line objects are still
    // in use, not merely equal text.
    const std::vector<BMPText*> lines = scene->creditsState.lines;
    openCredits();
    for (int round = 0; round < 2; ++round) {
        tap(sf::Keyboard::Escape);
        ASSERT_EQ(scene->state, &scene->mainState);
        // Z alone is enough, because the menu still has "Credits" selected.
        tap(sf::Keyboard::Z);
        ASSERT_EQ(scene->state, &scene->creditsState);
        // Only the menu waits under the page; an entry left behind by a round would raise the
        // count.
        EXPECT_EQ(scene->states.size(), 1u);
        EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "leaving, opening again";
    }
    EXPECT_EQ(scene->creditsState.lines, lines);
}

}  // namespace
}  // namespace title_test
