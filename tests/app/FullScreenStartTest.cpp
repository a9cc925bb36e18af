#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/PrivateDisplay.h"
#include "support/ScratchDir.h"

// Last: Xlib's macros (None, Bool, Status) would otherwise clash with the test framework's names.
#include <X11/Xlib.h>

namespace {

// What the game's window is, once it shows and holds still.
std::string describe(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return "";
    }
    return std::to_string(attributes.width) + "x" + std::to_string(attributes.height) +
           (attributes.override_redirect != 0 ? " bypassing the window manager" : " managed");
}

// Starts the real game with that option on a virtual display of its own,
// 1280x1024 and with no window manager (so that a full-screen window must
// bypass one itself), and reports the game's window; then kills the game. A
// loaded build machine (a package build runs the suite in parallel) can take
// many seconds to show the window, so the wait is long but bounded. A game
// that ends first reports what it said.
std::string startedWindow(const std::vector<std::string>& args) {
    const PrivateDisplay x("1280x1024");
    if (x.display == nullptr) {
        return "no private X server";
    }
    const pid_t game = x.startGame(args, "errors.txt");
    std::string seen;
    std::string ended;
    for (int tries = 0; tries < 2400 && ended.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<unsigned long> windows = x.windowsTitled("Brimvex!");
        const std::string now = windows.size() == 1 ? describe(x.display, windows[0]) : "";
        if (!now.empty() && now == seen) {
            break;
        }
        seen = now;
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game) {
            std::ifstream errors("errors.txt");
            ended =
                "the game ended first: " + std::string(std::istreambuf_iterator<char>(errors), {});
        }
    }
    if (ended.empty()) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    return !ended.empty() ? ended : seen.empty() ? "no window" : seen;
}

TEST(ProgramStart, DashFStartsFullScreenAndNothingStartsAWindow) {
    ScratchDir scratch(true);
    EXPECT_EQ(startedWindow({"-f"}), "1280x1024 bypassing the window manager");
    EXPECT_EQ(startedWindow({}), "960x720 managed");
}

}  // namespace
