#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

// What a window manager sends when the player clicks a window's close button,
// sent through that connection.
void requestClose(_XDisplay* display, unsigned long window);

// A virtual X server of the test's own, and a connection to it, so that the
// windows on it are the ones looked for. The server picks its own free number
// (no other test's server can take it between choosing and binding), and the
// connection held here keeps it from resetting under a client that is still
// connecting.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& screen = "1024x768");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts the real game on this display, in the current directory, its
    // standard error into that file; returns its process.
    pid_t startGame(const std::vector<std::string>& args, const std::string& errorsFile) const;

    std::string title(unsigned long window) const;
    // The viewable top-level windows with that title.
    std::vector<unsigned long> windowsTitled(const std::string& wanted) const;
    // The window's width, then its pixels row by row; empty if it is gone.
    std::vector<unsigned long> pixels(unsigned long window) const;
    // The one box on the display once it is drawn and holds still: its pixels;
    // empty if none came.
    std::vector<unsigned long> waitForBox(unsigned long& box) const;
    // What a window manager sends when the close button is clicked.
    void closeWindow(unsigned long window) const { requestClose(display, window); }

    pid_t server = -1;
    std::string name;
    _XDisplay* display = nullptr;
};
