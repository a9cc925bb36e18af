/*
 * Runs an Xvfb server as a child process, connects to it, starts the game on it and watches the
 * game's windows through that connection. The constructor learns the display number through a
 * pipe; if no number comes, name stays empty and display null. The window queries need a non-null
 * display. waitForBox builds on windowsTitled and pixels, polling until the picture settles.
 */
#include "support/PrivateDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

PrivateDisplay::PrivateDisplay(const std::string& screen) {
    int report[2];
    if (pipe(report) != 0) {
        return;
    }
    server = fork();
    if (server == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        ::close(report[0]);
        // The server inherits the write end of the pipe across exec and is told its descriptor
        // number as text; it writes the display number there, followed by a newline.
        const std::string fd = std::to_string(report[1]);
        const std::string depth = screen + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", depth.c_str(), "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers copied from the test
        // process, which would otherwise run a second time here.
        _exit(127);
    }
    ::close(report[1]);
    std::string number;
    char c = 0;
    // Blocks until the server reports: "57" and a newline give the name ":57". The parent has
    // closed its own write end by now, so a child that dies early shows as end of file and leaves
    // the number empty, instead of blocking this read for good.
    while (read(report[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(report[0]);
    if (!number.empty()) {
        name = ":" + number;
        display = XOpenDisplay(name.c_str());
    }
}

PrivateDisplay::~PrivateDisplay() {
    // The connection goes before the server does, because Xlib by default ends the whole process
    // when it finds a connection broken.
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    // After a failed pipe or fork, server is -1, and kill(-1, ...) would signal every process the
    // user may signal.
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

pid_t PrivateDisplay::startGame(const std::vector<std::string>& args,
                                const std::string& errorsFile) const {
    const pid_t game = fork();
    if (game == 0) {
        // Set after the fork, so only the game sees these variables and the test's own environment
        // stays as it is.
        setenv("DISPLAY", name.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        const std::string binary = std::string(BRIMVEX_BINARY_DIR) + "/brimvex";
        // The pointers lead into binary and args, which live until exec replaces the process.
        // execv needs the program name first and a null last.
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    return game;
}

std::string PrivateDisplay::title(unsigned long window) const {
    std::string text;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    // The newer _NET_WM_NAME is preferred, with the older WM_NAME, read by XFetchName, as the
    // fallback. The length 256 counts 32-bit units, so up to 1024 bytes are read.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if (XGetWindowProperty(display, window, netName, 0, 256, False, AnyPropertyType, &type, &format,
                           &count, &left, &value) == Success &&
        value != nullptr) {
        text.assign(reinterpret_cast<char*>(value), count);
        XFree(value);
    }
    char* old = nullptr;
    if (text.empty() && XFetchName(display, window, &old) != 0 && old != nullptr) {
        text = old;
        XFree(old);
    }
    return text;
}

std::vector<unsigned long> PrivateDisplay::windowsTitled(const std::string& wanted) const {
    std::vector<unsigned long> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are looked at; a window nested deeper is not found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && title(children[i]) == wanted) {
            found.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::vector<unsigned long> PrivateDisplay::pixels(unsigned long window) const {
    std::vector<unsigned long> all;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return all;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return all;
    }
    // The width tells shapes apart that have equally many pixels: a 2x3 and a 3x2 window both give
    // 7 entries, but one list starts with 2 and the other with 3.
    all.push_back(static_cast<unsigned long>(attributes.width));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            all.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return all;
}

std::vector<unsigned long> PrivateDisplay::waitForBox(unsigned long& box) const {
    std::vector<unsigned long> last;
    // Sleeps 50 ms before each of at most 400 looks, so it gives up after about 20 seconds.
    for (int tries = 0; tries < 400; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<unsigned long> boxes = windowsTitled("Brimvex!");
        if (boxes.size() != 1) {
            // Forgetting the last picture means that a match takes two looks in a row at a lone
            // box.
            last.clear();
            continue;
        }
        box = boxes[0];
        const std::vector<unsigned long> now = pixels(box);
        if (!now.empty() && now == last) {
            return now;
        }
        last = now;
    }
    return {};
}

void requestClose(Display* display, unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // This message only asks: the client decides whether to close the window.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. XSync then waits until the server has handled the request.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
