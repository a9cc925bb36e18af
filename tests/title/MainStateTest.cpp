#include "title/MainState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "title/TitleFixture.h"

namespace title_test {
namespace {

class MainStateTest : public TitleTest {
protected:
    // Moves the highlight with the keyboard, letting go after every press.
    void selectByKeys(unsigned index) {
        while (menu().list.selected < index) {
            tap(sf::Keyboard::Down);
        }
        ASSERT_EQ(menu().list.selected, index);
    }

    void expectHighlightOn(unsigned index) {
        EXPECT_EQ(menu().list.selected, index);
        for (unsigned i = 0; i < menu().list.items.size(); ++i) {
            EXPECT_EQ(colourOf(*menu().list.items[i]), i == index ? HIGHLIGHT : sf::Color::White)
                << "item " << i;
        }
    }

    // Whatever is held as the title comes up keeps the latch on: for a while
    // the menu neither moves, sounds nor starts anything.
    void expectHeldInputIgnored() {
        for (int i = 0; i < 5; ++i) {
            update();
        }
        EXPECT_TRUE(scene->latch);
        expectHighlightOn(0);
        EXPECT_EQ(heard(), Sounds{});
        EXPECT_EQ(t.game.nextScene, nullptr);
    }
};

struct Entry {
    const char* text;
    float y;
    float left;
    int width;
};

TEST_F(MainStateTest, FiveCentredEntriesWithTheFirstHighlighted) {
    const std::vector<Entry> entries = {{"Start Game", 100, 130, 60},
                                        {"Practice", 114, 136, 48},
                                        {"Window Mode", 128, 127, 66},
                                        {"Credits", 142, 139, 42},
                                        {"Exit", 156, 148, 24}};
    ASSERT_EQ(menu().list.items.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].text);
        const BMPText& item = *menu().list.items[i];
        EXPECT_EQ(shownText(item), entries[i].text);
        EXPECT_EQ(topEdge(item), entries[i].y);
        EXPECT_EQ(leftEdge(item), entries[i].left);
        EXPECT_EQ(item.width, entries[i].width);
        EXPECT_EQ(item.height, 12);
    }
    expectHighlightOn(0);
    EXPECT_EQ(menu().list.lastMouse, sf::Vector2f(0.0f, 0.0f));
}

TEST_F(MainStateTest, DisplayEntryNamesFullScreenWhenStartedThere) {
    t.game.fullscreen = true;
    restart();
    EXPECT_EQ(shownText(*menu().list.items[2]), "Fullscreen");
    EXPECT_EQ(leftEdge(*menu().list.items[2]), 130.0f);
}

struct Score {
    std::int32_t score;
    std::int32_t level;
    std::string line;
};

TEST_F(MainStateTest, HiscoreLineIsFormattedIntoThirtyTwoBytes) {
    const std::vector<Score> scores = {
        {1234, 3, "HI: 001234 (level 3)"},
        {1234567, 3, "HI: 1234567 (level 3)"},
        {0, 0, "HI: 000000 (level 0)"},
        // 35 characters would not fit; the buffer keeps the first 31.
        {INT_MIN, INT_MIN, "HI: -2147483648 (level -2147483"},
    };
    for (const Score& s : scores) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(MainState::hiscoreLine(s.score, s.level), s.line);
        t.game.hiscore = s.score;
        t.game.hilevel = s.level;
        restart();
        const BMPText& text = *menu().hiscoreText;
        EXPECT_EQ(shownText(text), s.line);
        EXPECT_EQ(text.width, 6 * static_cast<int>(s.line.size()));
        EXPECT_EQ(leftEdge(text), static_cast<float>(160 - text.width / 2));
        EXPECT_EQ(topEdge(text), 224.0f);
        EXPECT_EQ(colourOf(text), sf::Color::White);
    }
}

TEST_F(MainStateTest, HiscoreOf1234AtLevel3Is120WideFrom100) {
    t.game.hiscore = 1234;
    t.game.hilevel = 3;
    restart();
    EXPECT_EQ(menu().hiscoreText->width, 120);
    EXPECT_EQ(leftEdge(*menu().hiscoreText), 100.0f);
}

TEST_F(MainStateTest, UpOnTheFirstAndDownOnTheLastDoNothing) {
    startMenu();
    t.input->press(sf::Keyboard::Up);
    update();
    expectHighlightOn(0);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(scene->latch);
    // No latch, so the other key acts at once, even with Up still held.
    t.input->press(sf::Keyboard::Down);
    t.input->release(sf::Keyboard::Up);
    update();
    expectHighlightOn(1);
    EXPECT_EQ(heard(), Sounds{"select@0"});
    t.input->releaseAll();
    update();

    selectByKeys(4);
    heard();
    t.input->press(sf::Keyboard::Down);
    update();
    expectHighlightOn(4);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(scene->latch);
}

// Only at the ends does the order show: from the first entry Up-then-Down
// moves down once, from the last it moves up and back.
TEST_F(MainStateTest, UpAndDownInOneStepApplyUpFirst) {
    struct Case {
        unsigned from;
        unsigned to;
        Sounds sounds;
    };
    const Case cases[] = {
        {0, 1, {"select@0"}},
        {2, 2, {"select@0", "select@0"}},
        {4, 4, {"select@0", "select@0"}},
    };
    startMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        while (menu().list.selected > c.from) {
            tap(sf::Keyboard::Up);
        }
        selectByKeys(c.from);
        heard();
        t.input->press(sf::Keyboard::Up);
        t.input->press(sf::Keyboard::Down);
        update();
        expectHighlightOn(c.to);
        EXPECT_EQ(heard(), c.sounds);
        EXPECT_TRUE(scene->latch);
        t.input->releaseAll();
        update();
    }
}

TEST_F(MainStateTest, MovePlusFireActivatesTheNewlyHighlightedEntry) {
    startMenu();
    selectByKeys(2);
    heard();
    t.input->press(sf::Keyboard::Down);
    t.input->press(sf::Keyboard::Z);
    update();
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "the move, then opening the credits";
    EXPECT_EQ(menu().list.selected, 3u);
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_EQ(scene->states, std::vector<State*>{&scene->mainState});
}

// The pointer is read before the keys, so a key pressed in the update in which
// the pointer moves onto an entry moves on from that entry.
TEST_F(MainStateTest, PointerThenKeyInOneUpdate) {
    struct Case {
        unsigned pointed;
        sf::Keyboard::Key key;
        unsigned selected;
        Sounds sounds;
    };
    const Case cases[] = {
        {3, sf::Keyboard::Up, 2, {"select@0", "select@0"}},
        {1, sf::Keyboard::Down, 2, {"select@0", "select@0"}},
        {0, sf::Keyboard::Down, 1, {"select@0"}},  // already highlighted: no hover sound
        {4, sf::Keyboard::Down, 4, {"select@0"}},  // the last entry: Down does nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "pointer on " << k.pointed << ", key " << k.key);
        restart();
        heard();
        pointAt(160.0f, 104.0f + 14.0f * static_cast<float>(k.pointed));
        t.input->press(k.key);
        update();
        expectHighlightOn(k.selected);
        EXPECT_EQ(heard(), k.sounds);
        t.input->releaseAll();
    }
}

TEST_F(MainStateTest, PointingHighlightsWithoutActivating) {
    startMenu();
    pointAt(150.0f, 120.0f);
    update();
    expectHighlightOn(1);
    EXPECT_EQ(menu().list.lastMouse, sf::Vector2f(150.0f, 120.0f));
    EXPECT_EQ(heard(), Sounds{"select@0"});
    EXPECT_FALSE(scene->latch);
    EXPECT_EQ(t.game.nextScene, nullptr);

    // A miss changes nothing, not even the remembered position.
    pointAt(10.0f, 10.0f);
    update();
    expectHighlightOn(1);
    EXPECT_EQ(menu().list.lastMouse, sf::Vector2f(150.0f, 120.0f));
}

TEST_F(MainStateTest, AStationaryPointerLeavesAKeyboardMoveAlone) {
    startMenu();
    pointAt(160.0f, 148.0f);
    update();
    expectHighlightOn(3);
    tap(sf::Keyboard::Up);
    expectHighlightOn(2);
    update();
    expectHighlightOn(2);

    // The button takes it back even without a move, and activates in the same step.
    heard();
    t.input->button = true;
    update();
    EXPECT_EQ(menu().list.selected, 3u);
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "hover onto Credits, then opening it";
}

TEST_F(MainStateTest, HeldButtonDraggedOntoAnEntryActivatesItThere) {
    startMenu();
    pointAt(10.0f, 10.0f);
    t.input->button = true;
    update();
    update();
    EXPECT_FALSE(scene->latch);
    expectHighlightOn(0);
    pointAt(165.0f, 150.0f);
    update();
    EXPECT_EQ(scene->state, &scene->creditsState);
    EXPECT_EQ(menu().list.selected, 3u);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"})) << "hover onto Credits, opening it";
}

struct Point {
    float x;
    float y;
    bool hits;
};

TEST_F(MainStateTest, EntryBoxesIncludeTheirEdges) {
    const std::vector<Point> points = {
        {148.0f, 160.0f, true},  {172.0f, 160.0f, true},  {160.0f, 156.0f, true},
        {160.0f, 168.0f, true},  {148.0f, 156.0f, true},  {172.0f, 168.0f, true},
        {147.9f, 160.0f, false}, {172.1f, 160.0f, false}, {160.0f, 155.9f, false},
        {160.0f, 168.1f, false},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        restart();
        pointAt(p.x, p.y);
        update();
        EXPECT_EQ(menu().list.selected, p.hits ? 4u : 0u);
        EXPECT_EQ(heard(), p.hits ? Sounds{"select@0"} : Sounds{});
    }
}

TEST_F(MainStateTest, HoverSoundsOncePerEntryChange) {
    startMenu();
    const std::vector<Point> path = {
        {140.0f, 105.0f, false},  // Start Game, already highlighted
        {170.0f, 110.0f, false},  // still Start Game
        {150.0f, 112.5f, false},  // between the rows: a miss
        {150.0f, 118.0f, true},   // Practice
        {160.0f, 120.0f, false},  // still Practice
        {160.0f, 30.0f, false},   // off every entry
        {161.0f, 120.0f, false},  // Practice again
        {150.0f, 101.0f, true},   // back to Start Game
    };
    for (const Point& p : path) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        pointAt(p.x, p.y);
        update();
        update();
        EXPECT_EQ(heard(), p.hits ? Sounds{"select@0"} : Sounds{});
    }
}

TEST_F(MainStateTest, TitleComingUpWithTheButtonHeldWaitsForRelease) {
    pointAt(160.0f, 118.0f);  // on Practice
    t.input->button = true;
    expectHeldInputIgnored();

    t.input->button = false;
    update();  // the latch clears at the end of this step
    expectHighlightOn(0);
    update();  // the resting pointer now takes the highlight, without a click
    expectHighlightOn(1);
    EXPECT_EQ(heard(), Sounds{"select@0"});
    EXPECT_EQ(t.game.nextScene, nullptr);
}

TEST_F(MainStateTest, TitleComingUpWithKeysHeldWaitsForRelease) {
    for (sf::Keyboard::Key key : {sf::Keyboard::Z, sf::Keyboard::Return, sf::Keyboard::Up,
                                  sf::Keyboard::Down, sf::Keyboard::Escape}) {
        SCOPED_TRACE(key);
        scene = std::make_unique<MenuScene>();
        ASSERT_TRUE(scene->init(t.game));
        t.input->releaseAll();
        t.input->press(key);
        expectHeldInputIgnored();
        t.input->keys.clear();
        update();
        EXPECT_FALSE(scene->latch);
    }
}

TEST_F(MainStateTest, NothingReactsWhileDisabled) {
    startMenu();
    t.game.controls->enabled = false;
    pointAt(160.0f, 160.0f);  // on Exit
    t.input->press(sf::Keyboard::Down);
    t.input->press(sf::Keyboard::Z);
    t.input->button = true;
    for (int i = 0; i < 3; ++i) {
        update();
    }
    expectHighlightOn(0);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(t.game.quit);
    EXPECT_EQ(scene->state, &scene->mainState);
    EXPECT_EQ(menu().list.lastMouse, sf::Vector2f(0.0f, 0.0f));
}

TEST_F(MainStateTest, ExitQuitsWithoutSoundOrSaveFile) {
    t.game.hiscore = 4321;
    t.game.hilevel = 7;
    startMenu();
    selectByKeys(4);
    heard();
    t.input->press(sf::Keyboard::Z);
    update();
    EXPECT_TRUE(t.game.quit);
    EXPECT_TRUE(scene->latch);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(std::filesystem::exists("savegame.dat"));
    EXPECT_EQ(std::filesystem::current_path(), art.dir.path);
}

TEST_F(MainStateTest, ExitByClick) {
    startMenu();
    pointAt(150.0f, 160.0f);
    t.input->button = true;
    update();
    EXPECT_TRUE(t.game.quit);
    EXPECT_EQ(heard(), Sounds{"select@0"}) << "only the hover onto Exit";
    EXPECT_FALSE(std::filesystem::exists("savegame.dat"));
}

// The display toggle re-creates the real window, so this needs an X display.
TEST_F(MainStateTest, ToggleDisplayModeTwice) {
    startMenu();
    t.game.createWindow();
    ASSERT_TRUE(t.game.window.isOpen());
    selectByKeys(2);
    MenuScene* const before = scene.get();
    heard();

    t.input->press(sf::Keyboard::Return);
    update();
    EXPECT_TRUE(t.game.fullscreen);
    EXPECT_TRUE(t.game.window.isOpen());
    // The window itself changes, not only the entry's name.
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    EXPECT_EQ(t.game.window.getSize(), sf::Vector2u(desktop.width, desktop.height));
    EXPECT_EQ(shownText(*menu().list.items[2]), "Fullscreen");
    EXPECT_EQ(leftEdge(*menu().list.items[2]), 130.0f);
    EXPECT_EQ(topEdge(*menu().list.items[2]), 128.0f);
    expectHighlightOn(2);
    EXPECT_TRUE(scene->latch);
    EXPECT_EQ(heard(), Sounds{"select@0"});

    // Still held: no second toggle until a fresh press.
    update();
    update();
    EXPECT_TRUE(t.game.fullscreen);
    EXPECT_EQ(heard(), Sounds{});
    t.input->releaseAll();
    update();

    t.input->press(sf::Keyboard::Z);
    update();
    EXPECT_FALSE(t.game.fullscreen);
    EXPECT_EQ(shownText(*menu().list.items[2]), "Window Mode");
    EXPECT_EQ(leftEdge(*menu().list.items[2]), 127.0f);
    expectHighlightOn(2);
    EXPECT_EQ(heard(), Sounds{"select@0"});
    EXPECT_EQ(t.game.window.getSize(), sf::Vector2u(960, 720));
    EXPECT_EQ(scene.get(), before);
    EXPECT_EQ(scene->state, &scene->mainState);
    EXPECT_EQ(t.game.nextScene, nullptr);
    t.game.window.close();
}

// Asking for the play scene either succeeds (a next scene waits) or ends the
// process with the Game's own message; both prove the menu asked. Runs in a
// child so that a play scene that cannot start yet does not end the suite.
class MainStateDeathTest : public MainStateTest {
protected:
    void chooseAndReport(unsigned index, bool byClick) {
        startMenu();
        if (byClick) {
            pointAt(160.0f, 104.0f + 14.0f * static_cast<float>(index));
            t.input->button = true;
        } else {
            selectByKeys(index);
            t.input->press(sf::Keyboard::Z);
        }
        heard();
        update();
        std::string sounds;
        for (const std::string& sound : heard()) {
            sounds += " " + sound;
        }
        std::fprintf(stderr, "next scene %s, practice %d, latch %d, sounds%s\n",
                     t.game.nextScene != nullptr ? "waiting" : "missing", t.game.practice ? 1 : 0,
                     scene->latch ? 1 : 0, sounds.c_str());
        std::fflush(stderr);
        std::exit(0);  // runs the scratch directory clean-up
    }
};

bool exitedNormally(int status) {
    return WIFEXITED(status);
}

TEST_F(MainStateDeathTest, StartGameAndPracticeAskForThePlayScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const started =
        "(next scene waiting, practice 0, latch 0, sounds select@0\n|Failed to initialize the play "
        "scene)";
    const char* const practising =
        "(next scene waiting, practice 1, latch 0, sounds select@0\n|Failed to initialize the play "
        "scene)";
    EXPECT_EXIT(chooseAndReport(0, false), exitedNormally, started);
    EXPECT_EXIT(chooseAndReport(0, true), exitedNormally, started);
    EXPECT_EXIT(chooseAndReport(1, false), exitedNormally, practising);
    // By click the pointer first moves the highlight onto "Practice", with its own click.
    EXPECT_EXIT(chooseAndReport(1, true), exitedNormally,
                "(next scene waiting, practice 1, latch 0, sounds select@0 select@0\n|Failed to "
                "initialize the play scene)");
}

}  // namespace
}  // namespace title_test
