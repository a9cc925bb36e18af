#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/mb_streambuf.h"
#include "app/platform/Platform.h"

// Static initialisation order matters here: the box buffer is built and put on
// std::cout before the version banner, so it is destroyed after it, showing
// any text still unflushed at exit.
namespace {
mb_streambuf messageBoxBuffer;
const bool messageBoxInstalled = messageBoxBuffer.install(std::cout);
}  // namespace

std::string version = "Brimvex! 1.0.2";

int main(int argc, char** argv) {
    static_cast<void>(messageBoxInstalled);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    const CommandLine line = CommandLine::parse(argc, argv);
    if (line.action == CommandLine::Action::ShowVersion) {
        std::cout << version << "-1" << std::endl;
        std::exit(0);
    }
    if (line.action == CommandLine::Action::Refuse) {
        std::cout << "Unsupported option: " << line.refused << std::endl;
        std::exit(1);
    }

    // The window and every texture need a display (on X the graphics library
    // aborts the process when it finds none); a missing display is a failed
    // start like any other.
    if (!displayAvailable()) {
        std::cout << "Failed to initialize the game" << std::endl;
        std::exit(1);
    }
    Game game(line.fullscreen, 0.0125f);
    if (!game.init()) {
        std::cout << "Failed to initialize the game" << std::endl;
        std::exit(1);
    }
    game.run();
    std::exit(0);
}
