#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "app/Game.h"
#include "app/platform/Platform.h"

// Last: Xlib's macros (None, Status) would break the graphics library's headers.
#include <X11/Xlib.h>

namespace {

volatile std::sig_atomic_t requested = 0;
Game* watched = nullptr;

void noteRequest(int) {
    requested = 1;
}

// Xlib calls this when a connection to the display breaks (the server ended,
// a forwarded display dropped) and ends the process when it returns. Nothing
// of the game can go on without its window, but the best score can still be
// kept, just as closing the window would keep it.
int displayLost(Display*) {
    if (watched != nullptr) {
        watched->writeSave();
    }
    static const char message[] = "Lost the connection to the display\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    std::_Exit(1);
}

}  // namespace

void watchForShutdown(Game& game) {
    watched = &game;
    requested = 0;
    struct sigaction action = {};
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    // A second request of the same kind ends the process at once, so a player
    // can still stop a game that no longer reaches its loop.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    XSetIOErrorHandler(displayLost);
}

bool shutdownRequested() {
    return requested != 0;
}
