/*
 * Runs a complete play scene inside a Game and checks pausing, resuming, quitting and failed
 * loads. update() goes through the scene, which updates its current state and then looks at
 * Escape, so one update can both play and open the menu, or close it and open it again. pause()
 * opens the menu and clears its latch; resume() relies on that and on Resume being highlighted.
 * Play moves on in updates where it is the current state, and the tests compare tiles and
 * animation clocks to show it. Quitting is checked through game.pass(), which also swaps the
 * scenes.
 */
#include "play/PlayScene.h"

#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/SaveRecord.h"
#include "play/PlayData.h"
#include "support/SteppingClock.h"
#include "support/TestGame.h"
#include "title/MenuScene.h"

namespace {

// A play scene set up as Game::toPlayScene would, made the Game's current scene.
struct PlaySceneRun : ::testing::Test {
    void SetUp() override {
        // The seed is fixed before init() draws the board; a second scene made after the same
        // srand(7) starts out identical.
        std::srand(7);
        auto* made = new PlayScene;
        if (!made->init(game)) {
            // Until setScene() takes it over, the scene belongs to this function, so a failed
            // init() has to free it here.
            delete made;
            FAIL() << "the play scene did not initialise";
        }
        game.setScene(made);
        scene = made;
    }

    void update() { game.scene->update(game); }

    void press(sf::Keyboard::Key key) { tg.input->press(key); }
    void release(sf::Keyboard::Key key) { tg.input->release(key); }

    bool paused() const { return scene->state == &scene->pausedState; }

    // Opens the menu with Escape, then lets go of everything so the latch clears.
    void pause() {
        press(sf::Keyboard::Escape);
        update();
        ASSERT_TRUE(paused());
        tg.input->releaseAll();
        update();
    }

    // Needs a clear latch and the highlight on Resume. Z comes up without a further update, so the
    // caller decides what the next update sees.
    void resume() {
        press(sf::Keyboard::Z);
        update();
        release(sf::Keyboard::Z);
    }

    PlayData data;
    TestGame tg;
    Game& game = tg.game;
    PlayScene* scene = nullptr;  // owned by game
};

TEST_F(PlaySceneRun, StartsInPlayWithAnEmptyStack) {
    EXPECT_EQ(scene->state, &scene->playState);
    EXPECT_TRUE(scene->states.empty());
    EXPECT_EQ(scene->defaultFont.glyphHeight, 12);
    EXPECT_EQ(scene->largeFont.glyphWidth, 10);
}

TEST_F(PlaySceneRun, EscapeWithControlsDisabledDoesNotPause) {
    game.controls->enabled = false;
    press(sf::Keyboard::Escape);
    for (int i = 0; i < 5; ++i) {
        update();
    }
    EXPECT_EQ(scene->state, &scene->playState);
    EXPECT_TRUE(scene->states.empty());

    // Escape has been down all along, so it is the held key that counts and no fresh press is
    // needed once the controls are back.
    game.controls->enabled = true;
    update();
    EXPECT_TRUE(paused());
    ASSERT_EQ(scene->states.size(), 1u);
    EXPECT_EQ(scene->states[0], &scene->playState);
}

TEST_F(PlaySceneRun, HeldEscapeInTheMenuChangesNothing) {
    press(sf::Keyboard::Escape);
    update();
    ASSERT_TRUE(paused());
    float scroll = scene->pausedState.background.scroll;
    for (int i = 0; i < 30; ++i) {
        update();
        EXPECT_TRUE(paused());
        EXPECT_EQ(scene->states.size(), 1u);
        // Still scrolling from the same opening: the menu was not entered again.
        EXPECT_GT(scene->pausedState.background.scroll, scroll);
        scroll = scene->pausedState.background.scroll;
    }
    // Pressing it again does not close the menu either.
    release(sf::Keyboard::Escape);
    update();
    press(sf::Keyboard::Escape);
    update();
    EXPECT_TRUE(paused());
}

TEST_F(PlaySceneRun, ResumeWithEscapeStillHeldPausesAgainAtOnce) {
    update();  // button up: the board starts settling
    update();
    press(sf::Keyboard::Escape);
    update();
    ASSERT_TRUE(paused());
    const sf::Vector2f where = scene->playState.tileSprite(2, 3).getPosition();
    for (int i = 0; i < 10; ++i) {
        update();  // Escape alone does not hold the latch
    }
    EXPECT_FALSE(scene->pausedState.latch);
    EXPECT_GT(scene->pausedState.background.scroll, 0.0f);

    // Within this one update the menu takes Resume, play becomes current, and the held Escape
    // pushes the menu again. The zeroed backdrop and the set latch tell a new opening from one
    // that never closed, and the unmoved tile shows play got no update in between.
    press(sf::Keyboard::Z);
    update();
    EXPECT_TRUE(paused());
    ASSERT_EQ(scene->states.size(), 1u);
    EXPECT_EQ(scene->states[0], &scene->playState);
    EXPECT_EQ(scene->pausedState.background.scroll, 0.0f);
    EXPECT_TRUE(scene->pausedState.latch);
    EXPECT_EQ(scene->playState.tileSprite(2, 3).getPosition(), where);
    EXPECT_EQ(tg.sounds.all(), Sounds{"select@0"});
}

TEST_F(PlaySceneRun, PausingAndResumingKeepsTheStackAtMostOneDeep) {
    for (int round = 0; round < 4; ++round) {
        pause();
        EXPECT_EQ(scene->states.size(), 1u);
        // Rounds 1 and 3 resume with Escape down and end up paused again; rounds 0 and 2 stay in
        // play.
        if (round % 2 == 1) {
            press(sf::Keyboard::Escape);  // resumed into an immediate pause
        }
        resume();
        EXPECT_EQ(tg.sounds.take(), Sounds{"select@0"}) << "Resume taken";
        EXPECT_EQ(paused(), round % 2 == 1);
        EXPECT_EQ(scene->states.size(), paused() ? 1u : 0u);
        // With the menu open again its latch is set, so this update with nothing held is needed
        // before the second resume() can act.
        tg.input->releaseAll();
        update();
        EXPECT_LE(scene->states.size(), 1u);
        if (paused()) {
            resume();
            EXPECT_EQ(tg.sounds.take(), Sounds{"select@0"}) << "Resume taken again";
        }
        EXPECT_EQ(scene->state, &scene->playState);
        EXPECT_TRUE(scene->states.empty());
    }
}

// Two games from the same seed and the same input: one is paused part-way, the
// other's play is driven directly (it never sees Escape).
// After as many updates of play each, their boards stand exactly alike.
TEST_F(PlaySceneRun, PausedPlayPicksUpExactlyWhereItStood) {
    std::srand(7);
    PlayScene twin;
    ASSERT_TRUE(twin.init(game));
    twin.setState(&twin.playState);
    auto bothPlay = [&](int updates) {
        for (int i = 0; i < updates; ++i) {
            // Both see the same input, but the twin's play state is updated directly, so the
            // Escape handling in its scene never runs.
            update();
            twin.playState.update(game);
        }
    };
    bothPlay(3);
    press(sf::Keyboard::Escape);
    update();
    twin.playState.update(game);  // the update in which Escape is seen is a whole one
    release(sf::Keyboard::Escape);
    ASSERT_TRUE(paused());
    const std::vector<sf::Vector2f> frozen = [&] {
        std::vector<sf::Vector2f> at;
        for (int c = 0; c < 8; ++c) {
            at.push_back(scene->playState.tileSprite(c, 7).getPosition());
        }
        return at;
    }();
    // These 40 updates reach the menu alone. Play has had 3 + 1 before them and gets 5 after; the
    // update inside resume() goes to the menu, so both boards end at 9.
    for (int i = 0; i < 40; ++i) {
        update();
    }
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(scene->playState.tileSprite(c, 7).getPosition(), frozen[c]);
    }
    resume();
    EXPECT_EQ(tg.sounds.all(), Sounds{"select@0"}) << "Resume taken";
    ASSERT_EQ(scene->state, &scene->playState);
    bothPlay(5);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(scene->playState.cell(c, r), twin.playState.cell(c, r));
            EXPECT_EQ(scene->playState.tileSprite(c, r).getPosition(),
                      twin.playState.tileSprite(c, r).getPosition());
        }
    }
    EXPECT_EQ(scene->playState.settling, twin.playState.settling);
}

TEST_F(PlaySceneRun, AnimationsStandStillWhilePaused) {
    // The button held off the board: play advances the selection frame's clock.
    tg.input->position = sf::Vector2f(10, 10);
    tg.input->button = true;
    for (int i = 0; i < 3; ++i) {
        update();
    }
    press(sf::Keyboard::Escape);
    update();
    release(sf::Keyboard::Escape);
    ASSERT_TRUE(paused());
    const float elapsed = scene->playState.selection.elapsed;
    // A clock still at zero could not show whether pausing froze it.
    ASSERT_GT(elapsed, 0.0f);
    for (int i = 0; i < 30; ++i) {
        update();
    }
    EXPECT_EQ(scene->playState.selection.elapsed, elapsed);

    tg.input->button = false;  // the latch wants every button up before fire counts
    update();
    resume();
    ASSERT_EQ(scene->state, &scene->playState);
    EXPECT_EQ(scene->playState.selection.elapsed, elapsed);
    tg.input->button = true;
    update();
    EXPECT_FLOAT_EQ(scene->playState.selection.elapsed, elapsed + game.step);
    EXPECT_EQ(tg.sounds.all(), Sounds{"select@0"}) << "Resume taken";
}

TEST_F(PlaySceneRun, QuitWritesTheSaveAndTheTitleReplacesThePlaySceneAfterThatUpdate) {
    delete game.clock;
    game.clock = new SteppingClock(game.step);
    game.window.create(sf::VideoMode(320, 240), "play test", sf::Style::None);
    game.hiscore = 4321;
    game.hilevel = 7;
    pause();
    press(sf::Keyboard::Down);
    update();
    // Down set the latch when it moved the highlight, so an update with nothing held has to come
    // before Z can take Quit.
    tg.input->releaseAll();
    update();
    ASSERT_EQ(scene->pausedState.list.selected, 1u);
    // No save may exist yet, or the file read below could not be put down to Quit.
    ASSERT_FALSE(std::ifstream("savegame.dat").good());

    press(sf::Keyboard::Z);
    // Focus events from the new window would switch the controls; have them first.
    sf::Event event;
    while (game.window.pollEvent(event)) {
    }
    game.controls->enabled = true;
    ASSERT_TRUE(game.pass());
    // Read through game.scene: the fixture's scene pointer names the play scene that game owned
    // and has now replaced.
    EXPECT_NE(dynamic_cast<MenuScene*>(game.scene), nullptr);
    EXPECT_EQ(game.nextScene, nullptr);

    std::ifstream file("savegame.dat", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    std::int32_t score = 0;
    std::int32_t level = 0;
    ASSERT_TRUE(SaveRecord::decode(bytes.data(), bytes.size(), score, level));
    EXPECT_EQ(score, 4321);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(tg.sounds.all(), (Sounds{"select@0", "select@0"})) << "Down to Quit, Quit taken";
}

TEST(PlaySceneStart, NormalGameNeedsNoScrambleButton) {
    // The counterpart of the practice row for scramble.png in the table below: without practice,
    // the same missing picture does not stop init().
    PlayData data("scramble.png");
    TestGame tg;
    PlayScene scene;
    EXPECT_TRUE(scene.init(tg.game));
}

struct Missing {
    const char* file;
    bool practice;
};

void PrintTo(const Missing& missing, std::ostream* os) {
    *os << missing.file << (missing.practice ? " in practice" : "");
}

struct PlaySceneDeathTest : ::testing::TestWithParam<Missing> {};

TEST_P(PlaySceneDeathTest, MissingPictureEndsTheRunWithStatusOne) {
    // A fresh process for each death: the parent's display connection stays its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Missing missing = GetParam();
    // The block runs in the child process alone, so the scratch directory and the game are made
    // there. The test passes if that process exits with status 1 and its error output contains the
    // message; returning from toPlayScene() counts as a failure.
    EXPECT_EXIT(
        {
            PlayData data(missing.file);
            data.removeAtExit();
            TestGame tg;
            tg.game.toPlayScene(missing.practice);
        },
        ::testing::ExitedWithCode(1), "Failed to initialize the play scene");
}

INSTANTIATE_TEST_SUITE_P(
    PlayScene, PlaySceneDeathTest,
    ::testing::Values(Missing{"default_font.png", false}, Missing{"large_font.png", false},
                      Missing{"play_bg.png", false}, Missing{"tiles.png", false},
                      Missing{"sel_tile.png", false}, Missing{"background.png", false},
                      Missing{"background.png", true}, Missing{"scramble.png", true}));

}  // namespace
