#include "app/CommandLine.h"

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
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvVar.h"
#include "support/ScratchDir.h"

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

// Runs the real game on the display in the current directory; returns its
// status once `whileRunning` is done and the game has ended, or -1.
int runGameOn(const PrivateDisplay& x, const std::string& errorsFile,
              const std::function<void()>& whileRunning) {
    const pid_t game = x.startGame({}, errorsFile);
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
    const ScopedEnvVar display("DISPLAY");
    display.set(x.name.c_str());

    std::thread expected([] { showMessageBox("Brimvex!", "Failed to initialize the game\n"); });
    unsigned long box = 0;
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
    display.restore();
    if (std::getenv("DISPLAY") != nullptr) {
        // The box kept a connection to the private display; it moves back
        // while that server still runs, so no later test closes a dead one.
        displayAvailable();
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
