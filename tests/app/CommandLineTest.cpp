#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

TEST(ProgramEntry, MissingDataFailsTheStart) {
    ScratchDir scratch;
    const GameRun run = runGame("");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Failed to initialize the game\n"), std::string::npos);
}

}  // namespace
