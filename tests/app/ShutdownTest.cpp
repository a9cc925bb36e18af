#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"
#include "scene/Scene.h"
#include "support/ScratchDir.h"
#include "support/SteppingClock.h"

namespace {

class CountingScene : public Scene {
public:
    bool init(Game&) override { return true; }
    void update(Game&) override { ++updates; }
    void draw(sf::RenderWindow&) override {}
    void enter() override {}
    void leave() override {}

    int updates = 0;
};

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

    ScratchDir scratch;
    Game game{false, 0.0125f};
    CountingScene* scene = new CountingScene;  // owned by game
};

TEST_F(Shutdown, EachTerminationSignalEndsTheLoopWithTheSaveWritten) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        game.window.create(sf::VideoMode(64, 48), "shutdown test");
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

TEST_F(Shutdown, ArmingAgainForgetsAnEarlierRequest) {
    watchForShutdown(game);
    std::raise(SIGTERM);
    watchForShutdown(game);
    EXPECT_FALSE(shutdownRequested());
    EXPECT_TRUE(game.pass());
    EXPECT_TRUE(game.window.isOpen());
}

TEST_F(Shutdown, ASecondRequestOfTheSameKindEndsTheProcessAtOnce) {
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
