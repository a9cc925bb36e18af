// Writes every picture and sound of the game into the given directory.
// The same source always gives the same bytes: all randomness is seeded.
#include <filesystem>
#include <iostream>
#include <string>

#include "Fonts.h"
#include "Screens.h"
#include "Sounds.h"
#include "Tiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: brimvex_assets <output directory>\n";
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "cannot create " << dir << ": " << error.message() << "\n";
        return 1;
    }
    struct Step {
        const char* what;
        bool (*write)(const std::string&);
    };
    const Step steps[] = {
        {"fonts", writeFonts},         {"tiles", writeTiles},
        {"selection", writeSelection}, {"icon", writeIcon},
        {"backdrop", writeBackdrop},   {"play background", writePlayBackground},
        {"title", writeTitle},         {"scramble button", writeScrambleButton},
        {"sounds", writeSounds},
    };
    for (const Step& step : steps)
        if (!step.write(dir)) {
            std::cerr << "failed to write the " << step.what << "\n";
            return 1;
        }
    return 0;
}
