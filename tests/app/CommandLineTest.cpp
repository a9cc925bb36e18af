#include "app/CommandLine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/Platform.h"
#include "support/ScratchDir.h"

// Last: Xlib's macros (None, Bool, Status) would otherwise clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "brimvex");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

using Action = CommandLine::Action;

TEST(CommandLine, OptionTable) {
    struct Case {
        std::vector<const char*> args;
        Action action;
        bool fullscreen;
        std::string refused;
    };
    const Case cases[] = {
        {{}, Action::Run, false, ""},
        {{"-f"}, Action::Run, true, ""},
        {{"-f", "-f"}, Action::Run, true, ""},
        {{"-v"}, Action::ShowVersion, false, ""},
        {{"-f", "-v"}, Action::ShowVersion, true, ""},
        {{"-v", "-x"}, Action::ShowVersion, false, ""},
        {{"-x", "-v"}, Action::Refuse, false, "-x"},
        {{""}, Action::Refuse, false, ""},
        {{"-F"}, Action::Refuse, false, "-F"},
        {{"--f"}, Action::Refuse, false, "--f"},
        {{"-fv"}, Action::Refuse, false, "-fv"},
        {{"-f "}, Action::Refuse, false, "-f "},
        {{"-f", "-x", "-f"}, Action::Refuse, true, "-x"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.fullscreen, c.fullscreen);
        EXPECT_EQ(line.refused, c.refused);
    }
}

struct GameRun {
    int status;
    std::string errors;
};

// Runs the real game binary with no display, so its message boxes fall back to
// standard error, and collects what it wrote there.
GameRun runGame(const std::string& args) {
    const std::string command = "env -u DISPLAY " + std::string(BRIMVEX_BINARY_DIR) + "/brimvex " +
                                args + " 2>&1 >/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
        output += chunk;
    }
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), output};
}

TEST(ProgramEntry, MessagesAndExitStatuses) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"-v", 0, "Brimvex! 1.0.2-1\n"},     {"-f -v", 0, "Brimvex! 1.0.2-1\n"},
        {"-v -x", 0, "Brimvex! 1.0.2-1\n"},  {"-x -v", 1, "Unsupported option: -x\n"},
        {"''", 1, "Unsupported option: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun run = runGame(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.errors, c.message);
    }
}

// A display of the test's own, so that the one box on it is the one looked for.
class PrivateDisplay {
public:
    PrivateDisplay() {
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
            const std::string fd = std::to_string(report[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(report[1]);
        std::string number;
        char c = 0;
        while (read(report[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(report[0]);
        if (!number.empty()) {
            name = ":" + number;
            display = XOpenDisplay(name.c_str());
        }
    }
    ~PrivateDisplay() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    std::string title(Window window) const {
        std::string text;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* value = nullptr;
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        if (XGetWindowProperty(display, window, netName, 0, 256, False, AnyPropertyType, &type,
                               &format, &count, &left, &value) == Success &&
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

    // The viewable top-level windows with that title.
    std::vector<Window> windowsTitled(const std::string& wanted) const {
        std::vector<Window> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) ==
            0) {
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

    // The window's pixels, row by row.
    std::vector<unsigned long> pixels(Window window) const {
        std::vector<unsigned long> all;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0) {
            return all;
        }
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            return all;
        }
        all.push_back(static_cast<unsigned long>(attributes.width));
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                all.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return all;
    }

    // The one box on the display once it is drawn and holds still: its pixels;
    // empty if none came.
    std::vector<unsigned long> waitForBox(Window& box) const {
        std::vector<unsigned long> last;
        for (int tries = 0; tries < 400; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::vector<Window> boxes = windowsTitled("Brimvex!");
            if (boxes.size() != 1) {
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

    // What a window manager sends when the close button is clicked.
    void closeWindow(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
    }

    pid_t server = -1;
    std::string name;
    Display* display = nullptr;
};

// Runs the real game on the display in the current directory; returns its
// status once `whileRunning` is done and the game has ended, or -1.
int runGameOn(const PrivateDisplay& x, const std::string& errorsFile,
              const std::function<void()>& whileRunning) {
    const pid_t game = fork();
    if (game == 0) {
        setenv("DISPLAY", x.name.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        const std::string binary = std::string(BRIMVEX_BINARY_DIR) + "/brimvex";
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    whileRunning();
    for (int tries = 0; tries < 600; ++tries) {
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    return -1;
}

// With a display there, the start gets past the display check and fails at
// the first data file: the message is a box (compared, pixel for pixel, with a
// box showing the expected text), not a line on standard error, and status 1.
TEST(ProgramEntry, MissingDataFailsTheStart) {
    PrivateDisplay x;
    ASSERT_NE(x.display, nullptr) << "no private X server";
    ScratchDir scratch;
    const char* const outer = std::getenv("DISPLAY");
    const std::string previous = outer != nullptr ? outer : "";
    setenv("DISPLAY", x.name.c_str(), 1);

    std::thread expected([] { showMessageBox("Brimvex!", "Failed to initialize the game\n"); });
    Window box = 0;
    const std::vector<unsigned long> reference = x.waitForBox(box);
    x.closeWindow(box);
    expected.join();
    ASSERT_FALSE(reference.empty()) << "the box with the expected text never showed";

    std::vector<unsigned long> shown;
    bool gameWindow = false;
    const int status = runGameOn(x, "errors.txt", [&] {
        shown = x.waitForBox(box);
        gameWindow = x.windowsTitled("Brimvex!").size() != 1;
        x.closeWindow(box);
    });
    if (outer != nullptr) {
        setenv("DISPLAY", previous.c_str(), 1);
        // The box kept a connection to the private display; it moves back
        // while that server still runs, so no later test closes a dead one.
        displayAvailable();
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(shown.empty()) << "no box";
    EXPECT_TRUE(shown == reference) << "the box does not say \"Failed to initialize the game\"";
    EXPECT_FALSE(gameWindow);
    // Standard error holds only what the media library says about the file.
    std::ifstream errorStream("errors.txt");
    const std::string errors(std::istreambuf_iterator<char>(errorStream), {});
    EXPECT_NE(errors.find("\"data/select.wav\""), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Failed to initialize"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists("savegame.dat"));
}

}  // namespace
