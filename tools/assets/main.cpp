// Writes every picture and sound of the game into the given directory, or
// with --windows-icon the images of the Windows program icon.
// The same source always gives the same bytes: all randomness is seeded.
#include <filesystem>
#include <iostream>
#include <string>

#include "Fonts.h"
#include "Screens.h"
#include "Sounds.h"
#include "Tiles.h"
#include "WindowsIcon.h"

int main(int argc, char** argv) {
    const bool icon = argc == 3 && std::string(argv[1]) == "--windows-icon";
    if (argc != 2 && !icon) {
        std::cerr << "usage: brimvex_assets [--windows-icon] <output directory>\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "cannot create " << dir << ": " << error.message() << "\n";
        return 1;
    }
    if (icon) {
        if (writeWindowsIcon(dir))
            return 0;
        std::cerr << "failed to write the Windows icon\n";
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
