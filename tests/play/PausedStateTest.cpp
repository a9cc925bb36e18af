/*
 * Drives the pause menu with scripted keys, pointer and button, and checks its layout, highlight,
 * sounds, latch and effect on the scene. The fixture pushes the menu over the play state, which
 * sets the latch; tests of ordinary input then call release(), since keys and button are ignored
 * until an update finds them up. After that a test sets the input, calls update() and reads the
 * outcome. heard() empties the sound log as it reads it, so its result covers what sounded since
 * the last reading.
 */
#include "play/PausedState.h"

#include <gtest/gtest.h>

#include <ostream>

#include "gfx/BMPText.h"
#include "gfx/GlyphMap.h"
#include "play/PlayData.h"
#include "play/PlayScene.h"
#include "support/TestGame.h"
#include "title/MenuScene.h"

namespace {

// The pause menu on its own, open over a play state that is never updated
// here: every update goes to the menu directly, without the scene's Escape.
struct PausedMenu : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(scene.defaultFont.load("data/default_font.png", 6, 12, GLYPH_MAP));
        ASSERT_TRUE(menu.init(&scene, game));
        // The play state has to be current before the push, so that it is what lies on the stack
        // and what popState() or Resume goes back to.
        scene.setState(&scene.playState);
        scene.pushState(&menu);
    }

    void update() { menu.update(game); }

    // One update with nothing held: lets go of the latch set on opening.
    void release() {
        tg.input->releaseAll();
        update();
        tg.sounds.clear();
    }

    Sounds heard() { return tg.sounds.take(); }

    void moveTo(float x, float y) { tg.input->position = sf::Vector2f(x, y); }

    bool open() const { return scene.state == &menu; }

    sf::Color colour(unsigned index) const {
        return menu.list.items[index]->sprites[0]->getColor();
    }

    // Members are built in this order and destroyed in reverse: the scratch data/ exists before
    // the font is loaded from it and outlives the scene, and the references bind after the objects
    // they refer into.
    PlayData data;
    TestGame tg;
    Game& game = tg.game;
    PlayScene scene;
    PausedState& menu = scene.pausedState;
};

const sf::Color HIGHLIGHT(255, 231, 55, 255);
const sf::Color NORMAL(255, 255, 255, 255);

TEST_F(PausedMenu, LaysOutTitleAndEntriesCentredWithResumeHighlighted) {
    ASSERT_NE(menu.title, nullptr);
    ASSERT_EQ(menu.list.items.size(), 2u);
    // Centred across a screen 320 wide: (320 - 66) / 2 = 127 for the title, (320 - 36) / 2 = 142
    // and (320 - 24) / 2 = 148 for the entries. The rows are 14 apart, a 12-pixel line and a gap
    // of 2.
    const struct {
        const BMPText* text;
        sf::Vector2f topLeft;
        int width;
    } expected[] = {{menu.title, {127, 106}, 66},
                    {menu.list.items[0], {142, 120}, 36},
                    {menu.list.items[1], {148, 134}, 24}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.text->sprites.front()->getPosition(), e.topLeft);
        EXPECT_EQ(e.text->width, e.width);
        EXPECT_EQ(e.text->height, 12);
    }
    EXPECT_EQ(menu.title->sprites.front()->getColor(), sf::Color(166, 117, 254, 255));
    EXPECT_EQ(colour(0), HIGHLIGHT);
    EXPECT_EQ(colour(1), NORMAL);
    EXPECT_EQ(menu.list.selected, 0u);
    EXPECT_TRUE(menu.latch);
}

TEST_F(PausedMenu, EveryOpeningRestartsTheBackdropAndSetsTheLatch) {
    release();
    for (int i = 0; i < 10; ++i) {
        update();
    }
    EXPECT_GT(menu.background.scroll, 0.0f);
    EXPECT_FALSE(menu.latch);
    scene.popState();
    scene.pushState(&menu);
    EXPECT_EQ(menu.background.scroll, 0.0f);
    EXPECT_TRUE(menu.latch);
}

TEST_F(PausedMenu, DisabledControlsOnlyScrollTheBackdrop) {
    release();
    // The latch is already clear and (160, 140) lies inside Quit, so the disabled controls alone
    // must hold back Z, Down, the button and the pointer.
    game.controls->enabled = false;
    tg.input->press(sf::Keyboard::Z);
    tg.input->press(sf::Keyboard::Down);
    tg.input->button = true;
    moveTo(160, 140);
    float expected = menu.background.scroll;
    for (int i = 0; i < 10; ++i) {
        expected += game.step / 1.5f;
        update();
    }
    EXPECT_FLOAT_EQ(menu.background.scroll, expected);
    EXPECT_TRUE(open());
    EXPECT_EQ(menu.list.selected, 0u);
    EXPECT_EQ(game.nextScene, nullptr);
    EXPECT_EQ(heard(), Sounds{});
}

enum class Held { Fire, Up, Down, Button };

// Puts one input down before the first update, with the latch from the opening still set; that is
// why release() is not called in this suite.
struct HeldAtOpening : PausedMenu, ::testing::WithParamInterface<Held> {
    void hold() {
        switch (GetParam()) {
            case Held::Fire:
                tg.input->press(sf::Keyboard::Return);
                break;
            case Held::Up:
                tg.input->press(sf::Keyboard::Up);
                break;
            case Held::Down:
                tg.input->press(sf::Keyboard::Down);
                break;
            case Held::Button:
                tg.input->button = true;
                break;
        }
    }
};

TEST_P(HeldAtOpening, IsIgnoredUntilReleasedWhilePointingStillMoves) {
    hold();
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_TRUE(open());
    EXPECT_EQ(menu.list.selected, 0u);
    EXPECT_EQ(heard(), Sounds{});

    // Onto "Quit" with the input still held: the highlight follows, nothing is taken.
    moveTo(160, 140);
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_TRUE(open());
    EXPECT_EQ(game.nextScene, nullptr);
    EXPECT_EQ(menu.list.selected, 1u);
    EXPECT_EQ(colour(1), HIGHLIGHT);
    EXPECT_EQ(colour(0), NORMAL);
    EXPECT_EQ(heard(), Sounds{"select@0"});
    EXPECT_TRUE(menu.latch);

    tg.input->releaseAll();
    update();
    EXPECT_FALSE(menu.latch);
    EXPECT_TRUE(open());
    EXPECT_EQ(menu.list.selected, 1u);
}

INSTANTIATE_TEST_SUITE_P(PausedMenu, HeldAtOpening,
                         ::testing::Values(Held::Fire, Held::Up, Held::Down, Held::Button));

struct Click {
    float x;
    float y;
    enum { Resume, Quit, Neither } hits;
};

// GoogleTest finds this by argument-dependent lookup for its messages, so it has to stay in the
// namespace of Click. The names are indexed by the enumerator, so both lists must keep the same
// order.
void PrintTo(const Click& click, std::ostream* os) {
    static const char* const names[] = {"Resume", "Quit", "neither"};
    *os << "(" << click.x << ", " << click.y << ") hits " << names[click.hits];
}

struct ClickAt : PausedMenu, ::testing::WithParamInterface<Click> {};

TEST_P(ClickAt, TakesTheEntryWhoseRectangleHoldsThePointerEdgesIncluded) {
    const Click click = GetParam();
    release();
    moveTo(click.x, click.y);
    // Pointer and button change before the same update: the menu moves the highlight first and
    // then takes the entry, so one update is enough.
    tg.input->button = true;
    update();
    switch (click.hits) {
        case Click::Resume:
            EXPECT_EQ(scene.state, &scene.playState);
            EXPECT_TRUE(scene.states.empty());
            EXPECT_EQ(game.nextScene, nullptr);
            EXPECT_EQ(heard(), Sounds{"select@0"});
            break;
        case Click::Quit:
            EXPECT_TRUE(open());
            EXPECT_NE(dynamic_cast<MenuScene*>(game.nextScene), nullptr);
            // The highlight moving, then the take.
            EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"}));
            break;
        case Click::Neither:
            EXPECT_TRUE(open());
            EXPECT_EQ(game.nextScene, nullptr);
            EXPECT_EQ(menu.list.selected, 0u);
            EXPECT_EQ(heard(), Sounds{});
            break;
    }
}

// Rectangles run from the top left by width and height: Resume covers x 142 to 178 and y 120 to
// 132, Quit x 148 to 172 and y 134 to 146. Corners count as inside, a tenth of a pixel further is
// outside, and the gap between 132 and 134 belongs to neither entry.
INSTANTIATE_TEST_SUITE_P(
    PausedMenu, ClickAt,
    ::testing::Values(Click{142, 120, Click::Resume}, Click{178, 132, Click::Resume},
                      Click{142, 132, Click::Resume}, Click{178, 120, Click::Resume},
                      Click{160, 126, Click::Resume}, Click{141.9f, 126, Click::Neither},
                      Click{178.1f, 126, Click::Neither}, Click{160, 119.9f, Click::Neither},
                      Click{160, 132.1f, Click::Neither}, Click{160, 133, Click::Neither},
                      Click{160, 133.9f, Click::Neither}, Click{148, 134, Click::Quit},
                      Click{172, 146, Click::Quit}, Click{148, 146, Click::Quit},
                      Click{172, 134, Click::Quit}, Click{147.9f, 140, Click::Neither},
                      Click{172.1f, 140, Click::Neither}, Click{160, 146.1f, Click::Neither},
                      Click{0, 0, Click::Neither}));

TEST_F(PausedMenu, ButtonHeldOutsideTakesTheEntryItIsDraggedOnto) {
    release();
    moveTo(20, 20);
    tg.input->button = true;
    // Holding the button over no entry must not set the latch, or the later drag onto Resume would
    // be ignored.
    update();
    update();
    EXPECT_TRUE(open());
    moveTo(150, 125);
    update();
    EXPECT_EQ(scene.state, &scene.playState);
    EXPECT_EQ(heard(), Sounds{"select@0"}) << "taking Resume, already highlighted";
}

TEST_F(PausedMenu, RestingPointerDoesNotTakeTheHighlightBackFromTheKeys) {
    release();
    moveTo(150, 136);
    update();
    EXPECT_EQ(menu.list.selected, 1u);
    EXPECT_EQ(heard(), Sounds{"select@0"});

    moveTo(170, 144);  // within the entry already highlighted: silent
    update();
    EXPECT_EQ(menu.list.selected, 1u);
    EXPECT_EQ(heard(), Sounds{});

    tg.input->press(sf::Keyboard::Up);
    update();
    tg.input->release(sf::Keyboard::Up);
    // The pointer still lies inside Quit during these updates, but it has not moved, so the
    // highlight chosen by the key stays on Resume.
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_EQ(menu.list.selected, 0u);
    EXPECT_EQ(colour(0), HIGHLIGHT);
    EXPECT_EQ(colour(1), NORMAL);
    EXPECT_EQ(heard(), Sounds{"select@0"});

    moveTo(171, 144);
    update();
    EXPECT_EQ(menu.list.selected, 1u);
    EXPECT_EQ(heard(), Sounds{"select@0"});
}

// The pointer is read before the keys: a key in the update in which the
// pointer moves onto an entry moves on from that entry.
TEST_F(PausedMenu, PointerThenKeyInOneUpdate) {
    release();
    moveTo(160, 140);  // onto "Quit"
    // The pointer moves the highlight from 0 to 1, then Up moves it back to 0: two sounds,
    // although the selection ends where it began.
    tg.input->press(sf::Keyboard::Up);
    update();
    EXPECT_EQ(menu.list.selected, 0u);
    EXPECT_EQ(colour(0), HIGHLIGHT);
    EXPECT_EQ(colour(1), NORMAL);
    EXPECT_EQ(heard(), (Sounds{"select@0", "select@0"}));
    EXPECT_TRUE(menu.latch);
    EXPECT_TRUE(open());
}

// One row: the starting entry, the keys held, the entry and number of sounds expected, and whether
// the latch is set afterwards, which goes with a key having moved the highlight.
struct Keys {
    unsigned from;
    bool up;
    bool down;
    unsigned to;
    int sounds;
    bool latched;
};

void PrintTo(const Keys& keys, std::ostream* os) {
    *os << "from " << keys.from << (keys.up ? " up" : "") << (keys.down ? " down" : "") << " to "
        << keys.to;
}

struct KeysInOneUpdate : PausedMenu, ::testing::WithParamInterface<Keys> {};

TEST_P(KeysInOneUpdate, ApplyUpThenDown) {
    const Keys keys = GetParam();
    release();
    if (keys.from == 1) {
        tg.input->press(sf::Keyboard::Down);
        update();
        release();
    }
    ASSERT_EQ(menu.list.selected, keys.from);
    if (keys.up) {
        tg.input->press(sf::Keyboard::Up);
    }
    if (keys.down) {
        tg.input->press(sf::Keyboard::Down);
    }
    update();
    EXPECT_EQ(menu.list.selected, keys.to);
    EXPECT_EQ(colour(keys.to), HIGHLIGHT);
    EXPECT_EQ(colour(1 - keys.to), NORMAL);
    EXPECT_EQ(heard(), Sounds(static_cast<std::size_t>(keys.sounds), "select@0"));
    EXPECT_EQ(menu.latch, keys.latched);
    EXPECT_TRUE(open());
}

// With both keys from 0, Up stops at the top and Down moves to 1: one sound. From 1, Up goes to 0
// and Down returns to 1: two sounds. A lone key at its end of the list does not wrap, stays silent
// and leaves the latch clear.
INSTANTIATE_TEST_SUITE_P(
    PausedMenu, KeysInOneUpdate,
    ::testing::Values(Keys{0, true, true, 1, 1, true}, Keys{1, true, true, 1, 2, true},
                      Keys{0, true, false, 0, 0, false}, Keys{1, false, true, 1, 0, false},
                      Keys{0, false, true, 1, 1, true}, Keys{1, true, false, 0, 1, true}));

TEST_F(PausedMenu, FireTakesTheHighlightedEntry) {
    release();
    tg.input->press(sf::Keyboard::Z);
    update();
    EXPECT_EQ(scene.state, &scene.playState);
    EXPECT_TRUE(scene.states.empty());
    EXPECT_EQ(heard(), Sounds{"select@0"});
}

}  // namespace
