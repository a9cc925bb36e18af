// The pass that handles the window's close request writes the save; nothing
// may change the best score after it, or what the player saw is not what is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/LoopClock.h"
#include "app/SaveRecord.h"
#include "scene/Scene.h"
#include "support/ScratchDir.h"

// Last: Xlib's macros (None, Status) would break the graphics library's headers.
#include <X11/Xlib.h>

namespace {

class SteadyClock : public LoopClock {
public:
    float restart() override { return 0.0125f; }
    void frameShown() override {}
};

// Scores a point in every update, as a game in the middle of a cascade does.
class ScoringScene : public Scene {
public:
    bool init(Game&) override { return true; }
    void update(Game& game) override {
        ++game.hiscore;
        game.hilevel = 1;
    }
    void draw(sf::RenderWindow&) override {}
    void enter() override {}
    void leave() override {}
};

// What a window manager sends when the player clicks the close button.
void requestClose(sf::WindowHandle window) {
    ::Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

TEST(CloseRequest, NothingScoresInThePassAfterTheSave) {
    ScratchDir scratch;
    Game game(false, 0.0125f);
    delete game.clock;
    game.clock = new SteadyClock;
    game.window.create(sf::VideoMode(64, 48), "close request test");
    game.setScene(new ScoringScene);
    for (int i = 0; i < 5; ++i) {
        game.pass();
    }
    requestClose(game.window.getSystemHandle());
    for (int i = 0; i < 400 && game.window.isOpen(); ++i) {
        game.pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(game.window.isOpen());
    EXPECT_FALSE(game.pass());

    std::ifstream in("savegame.dat", std::ios::binary);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    const SaveRecord::Bytes expected = SaveRecord::encode(game.hiscore, 1);
    EXPECT_GE(game.hiscore, 5);
    EXPECT_EQ(bytes, std::vector<unsigned char>(expected.begin(), expected.end()));
}

}  // namespace
