// Draws every golden frame and writes it (--write DIR) or compares it with the
// references in DIR (--check DIR). Runs from the repository root, where the
// game finds data/, or from the root given with --root. Writes nothing but
// the pictures.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "golden/GoldenCases.h"
#include "golden/GoldenCheck.h"

namespace {

int usage() {
    std::cerr << "usage: brimvex_golden [--root DIR] [--case NAME] "
                 "(--write DIR | --check DIR [--failures DIR])\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode;
    std::filesystem::path target;
    std::filesystem::path failures = "golden-failures";
    std::string only;
    std::filesystem::path root;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--write" || arg == "--check") {
            mode = arg;
            target = value;
        } else if (arg == "--failures") {
            failures = value;
        } else if (arg == "--root") {
            root = value;
        } else if (arg == "--case") {
            only = value;
        } else {
            return usage();
        }
    }
    if (mode.empty()) {
        return usage();
    }
    // Folders given on the command line are taken from where it was typed.
    target = std::filesystem::absolute(target);
    failures = std::filesystem::absolute(failures);
    if (!root.empty()) {
        std::filesystem::current_path(root);
    }
    if (mode == "--write") {
        std::filesystem::create_directories(target);
    }
    int failed = 0;
    bool ran = false;
    for (const GoldenCase& c : goldenCases()) {
        if (!only.empty() && only != c.name) {
            continue;
        }
        ran = true;
        const sf::Image frame = c.render();
        if (mode == "--write") {
            const std::filesystem::path path = target / (std::string(c.name) + ".png");
            if (!frame.saveToFile(path.string())) {
                std::cerr << "cannot write " << path.string() << "\n";
                return 1;
            }
            std::cout << "wrote " << path.string() << ": " << c.shows << "\n";
            continue;
        }
        const GoldenResult result = checkGolden(c.name, frame, target, failures);
        if (result.passed) {
            std::cout << "ok " << c.name << "\n";
        } else {
            std::cout << "FAILED " << result.message << "\n";
            ++failed;
        }
    }
    if (!ran) {
        std::cerr << "no golden case named " << only << "\n";
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
