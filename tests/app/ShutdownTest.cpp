/*
 * Tells a running game to stop, by signals and by a window manager's close message, and checks
 * that its loop ends with the save written. The fixture gives each test a windowed game with known
 * best values and a scene that counts its updates. watchForShutdown arms the signals, a request is
 * raised, and game.pass() acts on it, returning false once the game is over. The file is then read
 * back and compared with SaveRecord::encode of the values the game holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"
#include "scene/Scene.h"
#include "support/PrivateDisplay.h"
#include "support/ScratchDir.h"
#include "support/SteppingClock.h"

// Last: Xlib's macros (None, Status) would break the graphics library's headers.
#include <X11/Xlib.h>

namespace {

class CountingScene : public Scene {
public:
    bool init(Game&) override { return true; }
    void update(Game& game) override {
        ++updates;
        if (scores) {
            ++game.hiscore;
        }
    }
    void draw(sf::RenderWindow&) override {}
    void enter() override {}
    void leave() override {}

    int updates = 0;
    bool scores = false;  // a point in every update, as in the middle of a cascade
};

// What a window manager sends when the player clicks the close button.
void requestClose(sf::WindowHandle window) {
    ::Display* display = XOpenDisplay(nullptr);
    // A fatal assertion leaves only this helper: the test goes on, and its own check that the
    // window has closed fails later.
    ASSERT_NE(display, nullptr);
    requestClose(display, window);
    XCloseDisplay(display);
}

std::vector<unsigned char> savedBytes() {
    std::ifstream in("savegame.dat", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct Shutdown : ::testing::Test {
    Shutdown() {
        delete game.clock;
        game.clock = new SteppingClock(game.step);
        game.window.create(sf::VideoMode(64, 48), "shutdown test");
        game.setScene(scene);
        game.hiscore = 4321;
        game.hilevel = 6;
    }

    // Declared before game, so it is set up first and outlives the game.
    ScratchDir scratch;
    Game game{false, 0.0125f};
    CountingScene* scene = new CountingScene;  // owned by game
};

TEST_F(Shutdown, EachTerminationSignalEndsTheLoopWithTheSaveWritten) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // The pass that handled the signal before this one closed the window.
        game.window.create(sf::VideoMode(64, 48), "shutdown test");
        // With the last save gone, the bytes read below can only come from this signal.
        std::remove("savegame.dat");
        watchForShutdown(game);
        EXPECT_TRUE(game.pass());
        EXPECT_FALSE(shutdownRequested());
        const int updatesBefore = scene->updates;

        std::raise(signal);
        EXPECT_TRUE(shutdownRequested());
        EXPECT_FALSE(game.pass());
        EXPECT_FALSE(game.window.isOpen());
        EXPECT_EQ(scene->updates, updatesBefore);
        const SaveRecord::Bytes expected = SaveRecord::encode(4321, 6);
        EXPECT_EQ(savedBytes(), std::vector<unsigned char>(expected.begin(), expected.end()));
    }
}

// The pass that handles the close request writes the save; a point scored
// after it in that pass would be shown but never kept.
TEST_F(Shutdown, NothingScoresInThePassOfTheCloseRequestAfterItsSave) {
    watchForShutdown(game);
    scene->scores = true;
    for (int i = 0; i < 5; ++i) {
        game.pass();
    }
    requestClose(game.window.getSystemHandle());
    // The request travels through the X server, so passes go on until it arrives: at most 400, 5
    // ms apart, about two seconds.
    for (int i = 0; i < 400 && game.window.isOpen(); ++i) {
        game.pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(game.window.isOpen());
    EXPECT_FALSE(game.pass());
    EXPECT_GE(game.hiscore, 4321 + 5);
    // Taken from the score after the closing pass, not from a fixed number: a point added after
    // the save would make the two differ.
    const SaveRecord::Bytes expected = SaveRecord::encode(game.hiscore, 6);
    EXPECT_EQ(savedBytes(), std::vector<unsigned char>(expected.begin(), expected.end()));
}

TEST_F(Shutdown, ArmingAgainForgetsAnEarlierRequest) {
    watchForShutdown(game);
    std::raise(SIGTERM);
    watchForShutdown(game);
    EXPECT_FALSE(shutdownRequested());
    EXPECT_TRUE(game.pass());
    EXPECT_TRUE(game.window.isOpen());
}

TEST_F(Shutdown, ASecondRequestOfTheSameKindEndsTheProcessAtOnce) {
    // The block runs in a child process, so the signal does not end the test runner. std::exit(0)
    // is reached only if the second signal fails to kill, and then the check fails.
    EXPECT_EXIT(
        {
            watchForShutdown(game);
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
