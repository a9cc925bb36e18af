// Writes every picture and sound of the game into the given directory, with
// --windows-icon the images of the Windows program icon, or with
// --windows-installer the side picture of the Windows installer's pages.
// The same source always gives the same bytes: all randomness is seeded.
#include <filesystem>
#include <iostream>
#include <string>

#include "Fonts.h"
#include "InstallerPicture.h"
#include "Screens.h"
#include "Sounds.h"
#include "Tiles.h"
#include "WindowsIcon.h"

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    const bool icon = mode == "--windows-icon", installer = mode == "--windows-installer";
    if (argc != 2 && !icon && !installer) {
        std::cerr << "usage: brimvex_assets [--windows-icon | --windows-installer] "
                     "<output directory>\n";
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
    if (installer) {
        if (writeInstallerPicture(dir))
            return 0;
        std::cerr << "failed to write the Windows installer's picture\n";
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
