#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>
#include <array>
#include <string>
#include <vector>

#include "app/Game.h"
#include "scene/Controls.h"
#include "scene/Keyboard.h"
#include "scene/Scene.h"
#include "scene/ScriptedInput.h"
#include "support/SteppingClock.h"
#include "support/WindowPixels.h"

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
        game.quit = game.quit || quitOnUpdate;
    }
    void draw(sf::RenderWindow&) override { log.events.push_back(name + ".draw"); }
    void enter() override { log.events.push_back(name + ".enter"); }
    void leave() override { log.events.push_back(name + ".leave"); }

    Scene* successor = nullptr;
    bool quitOnUpdate = false;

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

// The time spent starting up (loading, making the window) is no game time:
// the loop counts from its start, so the first pass runs one update, not the
// hundreds that five seconds of loading would add up to.
TEST_F(LoopFixture, RunCountsTimeFromTheLoopsStart) {
    clock->queued = {5.0f, 0.0125f};
    first->quitOnUpdate = true;
    game.run();
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.update", "A.draw"}));
    EXPECT_FALSE(game.window.isOpen());
}

// A scene that fills the window with the next of its colours each frame.
class ColourScene : public Scene {
public:
    bool init(Game&) override { return true; }
    void update(Game&) override {}
    void draw(sf::RenderWindow& window) override {
        window.clear(colours[drawn++ % colours.size()]);
    }
    void enter() override {}
    void leave() override {}

    std::array<sf::Color, 3> colours{sf::Color::Red, sf::Color::Green, sf::Color::Blue};
    std::size_t drawn = 0;
};

// Holds the frames to a schedule of its own, as the real clock does where
// vsync is refused, and notes what the window shows on the screen when each
// frame is ready.
class PacingClock : public SteppingClock {
public:
    explicit PacingClock(const sf::RenderWindow& window) : SteppingClock(0.0125f), shown(window) {}
    bool pacesFrames() const override { return true; }
    void frameReady() override { onScreenWhenReady.push_back(shown.at(0, 0)); }

    std::vector<sf::Color> onScreenWhenReady;

private:
    WindowPixels shown;
};

// A paced frame waits for its time after it is drawn and before it is shown,
// as a synced display holds it, so that it reaches the screen on the beat.
TEST(PacedLoop, EachFrameWaitsDrawnButNotYetShown) {
    Game game{false, 0.0125f};
    game.window.create(sf::VideoMode(64, 48), "paced loop test");
    auto* clock = new PacingClock(game.window);
    delete game.clock;
    game.clock = clock;
    auto* scene = new ColourScene();
    game.setScene(scene);
    for (int i = 0; i < 12; ++i) {
        game.pass();
    }
    // When each frame is ready, the screen still shows the one before.
    ASSERT_EQ(clock->onScreenWhenReady.size(), 12u);
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(clock->onScreenWhenReady[i], scene->colours[(i - 1) % 3]) << "frame " << i;
    }
}

// Notes in the scene's log when a pass may start and when its frame is ready.
class LoggingClock : public SteppingClock {
public:
    explicit LoggingClock(Log& log) : SteppingClock(0.0125f), log(log) {}
    void passStarting() override { log.events.push_back("clock.passStarting"); }
    void frameReady() override { log.events.push_back("clock.frameReady"); }

private:
    Log& log;
};

// Notes in the scene's log when a pass tells the input it has begun.
class LoggingInput : public ScriptedInput {
public:
    explicit LoggingInput(Log& log) : log(log) {}
    void newPass() override { log.events.push_back("input.newPass"); }

private:
    Log& log;
};

// A paced pass may wait before it starts, so that it reads its input as late
// as its frame allows: the wait comes before every update of the pass, the
// input hears of the new pass after the wait and before any update reads it
// (so the answers it keeps for the pass are as fresh as the wait allows), and
// the frame is ready only after it is drawn.
TEST(PacedLoop, APassWaitsBeforeItsUpdatesAndItsFrameIsReadyAfterDrawing) {
    Log log;
    Game game{false, 0.0125f};
    game.window.create(sf::VideoMode(64, 48), "paced loop test");
    delete game.clock;
    game.clock = new LoggingClock(log);
    delete game.controls;
    delete game.input;
    game.input = new LoggingInput(log);
    game.controls = new Keyboard(*game.input);
    game.setScene(new RecordingScene(log, "A"));
    log.events.clear();
    game.pass();
    EXPECT_EQ(log.events, (std::vector<std::string>{"clock.passStarting", "input.newPass",
                                                    "A.update", "A.draw", "clock.frameReady"}));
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
