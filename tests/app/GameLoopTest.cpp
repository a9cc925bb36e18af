#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "scene/Controls.h"
#include "scene/Scene.h"
#include "support/SteppingClock.h"

namespace {

struct Log {
    std::vector<std::string> events;
};

class RecordingScene : public Scene {
public:
    RecordingScene(Log& log, std::string name) : log(log), name(std::move(name)) {}
    bool init(Game&) override { return true; }
    void update(Game& game) override {
        log.events.push_back(name + ".update");
        if (successor != nullptr && !handedOver) {
            handedOver = true;
            game.nextScene = successor;
        }
    }
    void draw(sf::RenderWindow&) override { log.events.push_back(name + ".draw"); }
    void enter() override { log.events.push_back(name + ".enter"); }
    void leave() override { log.events.push_back(name + ".leave"); }

    Scene* successor = nullptr;

private:
    Log& log;
    std::string name;
    bool handedOver = false;
};

struct LoopFixture : ::testing::Test {
    LoopFixture() {
        delete game.clock;
        game.clock = clock;
        game.window.create(sf::VideoMode(64, 48), "loop test");
        game.setScene(first);
        log.events.clear();
    }

    // Hands the loop the elapsed times a test queues, then none.
    SteppingClock* clock = new SteppingClock(0.0f);  // owned by game
    Log log;
    Game game{false, 0.0125f};
    RecordingScene* first = new RecordingScene(log, "A");
};

TEST_F(LoopFixture, OneDrawAfterAllDueUpdates) {
    clock->queued = {0.04f, 0.001f, 0.0125f};
    game.pass();
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.update", "A.update", "A.update", "A.draw"}));
    log.events.clear();
    // 0.0025 carried over plus 0.001 is still below one step: the same scene is drawn again.
    game.pass();
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.draw"}));
    log.events.clear();
    // The carried 0.0035 completes an update with the next 0.0125 (and leaves 0.0035).
    game.pass();
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.update", "A.draw"}));
}

TEST_F(LoopFixture, SceneChangeInTheFirstOfSeveralUpdates) {
    auto* second = new RecordingScene(log, "B");
    first->successor = second;
    clock->queued = {0.05f, 0.0f};
    game.pass();
    // The old scene gets no further update and is not drawn again.
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.update", "A.leave", "B.enter"}));
    EXPECT_EQ(game.scene, second);
    EXPECT_EQ(game.nextScene, nullptr);
    log.events.clear();
    // The three remaining steps go to the new scene in the next pass.
    game.pass();
    EXPECT_EQ(log.events, (std::vector<std::string>{"B.update", "B.update", "B.update", "B.draw"}));
}

TEST_F(LoopFixture, QuitClosesTheWindowAndEndsTheLoop) {
    clock->queued = {0.0125f};
    game.quit = true;
    EXPECT_FALSE(game.pass());
    EXPECT_FALSE(game.window.isOpen());
    EXPECT_TRUE(log.events.empty());
}

TEST(GameFocus, WindowedLosesInputFullScreenKeepsIt) {
    for (bool fullscreen : {false, true}) {
        Game game(fullscreen, 0.0125f);
        sf::Event event;
        event.type = sf::Event::LostFocus;
        game.handleEvent(event);
        EXPECT_EQ(game.controls->enabled, fullscreen);
        event.type = sf::Event::GainedFocus;
        game.handleEvent(event);
        EXPECT_TRUE(game.controls->enabled);
    }
}

}  // namespace
