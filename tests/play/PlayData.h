#pragma once

#include <SFML/Graphics/Image.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/ScratchDir.h"

// A scratch working directory with its own data/: a copy of the repo's data/
// where it exists, and a stand-in picture of the right size for every picture
// the play and title scenes load that is not there (yet). One file can be left
// out to see a load fail.
class PlayData {
public:
    struct Picture {
        const char* name;
        unsigned width;
        unsigned height;
    };

    static constexpr Picture PICTURES[] = {
        {"default_font.png", 468, 12}, {"large_font.png", 780, 20}, {"background.png", 40, 40},
        {"play_bg.png", 320, 240},     {"tiles.png", 168, 24},      {"sel_tile.png", 112, 28},
        {"scramble.png", 48, 40},      {"title.png", 200, 40},
    };

    explicit PlayData(const std::string& omitted = "") {
        const std::filesystem::path data = scratch.path / "data";
        std::filesystem::create_directory(data);
        copyRepoData(data, omitted);
        for (const Picture& picture : PICTURES) {
            if (picture.name != omitted && !std::filesystem::exists(data / picture.name)) {
                standIn(data / picture.name, picture.width, picture.height);
            }
        }
    }

    // A death test's child ends through exit() inside the code under test, so
    // its scratch directory is removed by an exit handler instead.
    void removeAtExit() {
        exitPath() = scratch.path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(exitPath(), ignored);
        });
    }

    ScratchDir scratch;

private:
    static std::filesystem::path& exitPath() {
        static std::filesystem::path path;
        return path;
    }

    static void copyRepoData(const std::filesystem::path& data, const std::string& omitted) {
        const std::filesystem::path repo = std::string(BRIMVEX_SOURCE_DIR) + "/data";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(repo, error)) {
            if (entry.is_regular_file() && entry.path().filename() != omitted) {
                std::filesystem::copy_file(entry.path(), data / entry.path().filename(), error);
            }
        }
    }

    // Opaque stripes, so every glyph cell and tile has something to show.
    static void standIn(const std::filesystem::path& path, unsigned width, unsigned height) {
        sf::Image image;
        image.create(width, height, sf::Color(200, 200, 200, 255));
        for (unsigned x = 0; x < width; x += 3) {
            for (unsigned y = 0; y < height; ++y) {
                image.setPixel(x, y, sf::Color(40, 90, 160, 255));
            }
        }
        image.saveToFile(path.string());
    }
};
