// Runs every benchmark on one open game. Needs an X display; the OpenGL
// driver is Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE says
// otherwise, and sound goes to OpenAL's null device unless ALSOFT_DRIVERS does.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "BenchGame.h"
#include "support/ScratchDir.h"

int main(int argc, char** argv) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::cerr << "brimvex_bench: no X display (run it under xvfb-run -a, or set DISPLAY)\n";
        return 1;
    }
    // The game reads data/ from its working directory and may write a save
    // file there: it works in a scratch directory that links to the repo's data.
    ScratchDir dir(true);
    {
        BenchGame game;
        if (!game.open()) {
            std::cerr << "brimvex_bench: the game did not start (data/ missing?)\n";
            return 1;
        }
        setBenchGame(&game);
        benchmark::RunSpecifiedBenchmarks();
        setBenchGame(nullptr);
    }
    benchmark::Shutdown();
    return 0;
}
