/*
 * Folds the arguments after the program name into one result that starts as Run.
 */
#include "app/CommandLine.h"

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-v") {
            line.action = Action::ShowVersion;
            return line;
        }
        if (argument != "-f") {
            line.action = Action::Refuse;
            line.refused = argument;
            return line;
        }
        // Survives a later early return: "-f -x" gives Refuse with fullscreen still true.
        line.fullscreen = true;
    }
    return line;
}
