#include <gtest/gtest.h>

#include "app/Game.h"
#include "support/ScratchDir.h"
#include "support/SteppingClock.h"
#include "support/SwapControl.h"

// This runner's display syncs to its refresh (support/SwapControl.cpp, built
// with BRIMVEX_DISPLAY_SYNCS=1): the case of most players' screens, which a
// virtual display cannot show.

namespace {

class PacingWatch : public SteppingClock {
public:
    explicit PacingWatch(float step) : SteppingClock(step) {}
    void vsyncUnavailable() override { ++told; }

    int told = 0;
};

// Every window the game makes asks to be synced, the one full-screen toggle
// makes as well, and on a display that syncs the game never paces its frames
// itself: waiting for both the clock and the refresh would show frames late,
// a refresh after they were due.
TEST(SyncingDisplay, EveryWindowIsSyncedAndTheGameDoesNotPaceItself) {
    ScratchDir scratch(true);
    Game game(false, 0.0125f);
    delete game.clock;
    auto* watch = new PacingWatch(game.step);
    game.clock = watch;
    ASSERT_TRUE(game.init());
    EXPECT_EQ(swapControl::intervalAskedFor(game.window.getSystemHandle()), 1) << "the window";
    game.fullscreen = true;
    game.createWindow();
    EXPECT_EQ(swapControl::intervalAskedFor(game.window.getSystemHandle()), 1) << "full screen";
    game.fullscreen = false;
    game.createWindow();
    EXPECT_EQ(swapControl::intervalAskedFor(game.window.getSystemHandle()), 1) << "windowed again";
    EXPECT_EQ(watch->told, 0);
    EXPECT_FALSE(game.clock->pacesFrames());
    game.window.close();
}

}  // namespace
