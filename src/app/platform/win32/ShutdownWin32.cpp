#include <windows.h>

#include <atomic>

#include "app/Game.h"
#include "app/platform/Platform.h"

namespace {

std::atomic<bool> requested{false};
std::atomic<Game*> watched{nullptr};
HWND sessionWindow = nullptr;

// The system calls this on a thread of its own when the game has a console
// (started from one, or given one) and the player presses Ctrl-C or closes it.
BOOL WINAPI noteConsoleEvent(DWORD event) {
    const bool again = requested.exchange(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        // A second press ends the process at once, so a player can still stop
        // a game that no longer reaches its loop.
        return again ? FALSE : TRUE;
    }
    // A closing console, a logoff or a shutdown ends the process as soon as
    // this returns: wait, so the loop can save and leave first. The system
    // gives a handler a few seconds, which the loop needs a few milliseconds of.
    Sleep(4000);
    return TRUE;
}

// The window program gets no console event at logoff or shutdown; its windows
// are told instead, and the process may end right after the last message.
// A hidden window of the game's thread hears it: the loop's event polling and
// a message box both deliver messages sent to it.
LRESULT CALLBACK sessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        return TRUE;
    }
    if (message == WM_ENDSESSION) {
        if (wParam != FALSE) {
            Game* game = watched;
            if (game != nullptr) {
                game->writeSave();
                // The system may end the process at any moment from here on,
                // even halfway through another save: the loop ends as after
                // "Exit", writing nothing more.
                game->quit = true;
            } else {
                requested = true;
            }
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void makeSessionWindow() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA type = {};
    type.lpfnWndProc = sessionMessage;
    type.hInstance = instance;
    type.lpszClassName = "BrimvexSession";
    if (RegisterClassA(&type) == 0) {
        return;
    }
    // Top-level (a message-only window is not told about the session) and never shown.
    sessionWindow = CreateWindowExA(0, type.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, instance, nullptr);
}

}  // namespace

void watchForShutdown(Game& game) {
    watched = &game;
    requested = false;
    if (sessionWindow == nullptr) {
        SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
        makeSessionWindow();
    }
}

bool shutdownRequested() {
    return requested;
}
