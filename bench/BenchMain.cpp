// Runs every benchmark on one open game. Needs an X display; the OpenGL
// driver is Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE says
// otherwise, and sound goes to OpenAL's null device unless ALSOFT_DRIVERS does.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "BenchGame.h"

namespace {

// The game reads data/ from its working directory and may write a save file
// there: give it a scratch directory that links to the repo's data.
class ScratchWorkDir {
public:
    ScratchWorkDir() : previous(std::filesystem::current_path()) {
        char pattern[] = "/tmp/brimvex-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path = pattern;
        std::filesystem::create_directory_symlink(
            std::filesystem::path(BRIMVEX_SOURCE_DIR) / "data", path / "data");
        std::filesystem::current_path(path);
    }
    ~ScratchWorkDir() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchWorkDir(const ScratchWorkDir&) = delete;
    ScratchWorkDir& operator=(const ScratchWorkDir&) = delete;

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

}  // namespace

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
    ScratchWorkDir dir;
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
