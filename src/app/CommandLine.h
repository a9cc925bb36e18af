#pragma once

#include <string>

// What the command line asks for: "-v" shows the version, "-f" (any number of
// times) starts full screen, anything else is refused. Arguments are compared
// as whole strings and read left to right; "-v" and a refused one end the walk.
struct CommandLine {
    enum class Action { Run, ShowVersion, Refuse };

    static CommandLine parse(int argc, const char* const* argv);

    Action action = Action::Run;
    bool fullscreen = false;
    std::string refused;
};
