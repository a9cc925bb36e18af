#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/ScratchDir.h"

namespace {

// Starts the real game on a virtual display of its own (so that no other
// test's window is found), waits for its window and reports its size and
// whether it bypasses the window manager, as a full-screen window does where
// there is none; then kills the game. A loaded build machine (a package
// build runs the suite in parallel) can take many seconds to show the window,
// so the wait is long but bounded, should the virtual display not come up.
std::string startedWindow(const std::string& args) {
    {
        std::ofstream probe("probe.sh");
        probe << "\"$1\" $2 > /dev/null 2>&1 &\n"
                 "pid=$!\n"
                 "id=\n"
                 "for i in $(seq 1 1200); do\n"
                 "    id=$(xdotool search --name '^Brimvex!$' 2> /dev/null | head -n 1)\n"
                 "    [ -n \"$id\" ] && break\n"
                 "    sleep 0.05\n"
                 "done\n"
                 "sleep 0.3\n"
                 "xdotool getwindowgeometry --shell \"$id\" | grep -E '^(WIDTH|HEIGHT)='\n"
                 "xwininfo -id \"$id\" | grep 'Override Redirect'\n"
                 "kill -9 $pid\n";
    }
    const std::string command =
        "timeout -k 5 120 xvfb-run -a -s '-screen 0 1280x1024x24' sh probe.sh " BRIMVEX_BINARY_DIR
        "/brimvex '" +
        args + "' 2>&1";
    std::string said;
    std::FILE* pipe = popen(command.c_str(), "r");
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        said += chunk;
    }
    pclose(pipe);
    return said;
}

TEST(ProgramStart, DashFStartsFullScreenAndNothingStartsAWindow) {
    ScratchDir scratch(true);
    EXPECT_EQ(startedWindow("-f"), "WIDTH=1280\nHEIGHT=1024\n  Override Redirect State: yes\n");
    EXPECT_EQ(startedWindow(""), "WIDTH=960\nHEIGHT=720\n  Override Redirect State: no\n");
}

}  // namespace
