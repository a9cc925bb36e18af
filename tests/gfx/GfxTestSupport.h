#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <filesystem>
#include <string>

#include "support/ScratchDir.h"

// A fresh directory for test pictures; the tests keep working where they were.
class PictureDir : public ScratchDir {
public:
    PictureDir() : ScratchDir(outside) {}
};

// Works inside a directory for as long as it lives, so that "data/..." paths
// resolve there; goes back to where it was afterwards.
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& dir)
        : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDir() { std::filesystem::current_path(previous); }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path previous;
};

// The colour of pixel (x, y) in the test pictures: every pixel differs from its
// neighbours, so a picture drawn in the wrong place or the wrong cell shows.
inline sf::Color patternColour(unsigned x, unsigned y) {
    return sf::Color(static_cast<sf::Uint8>(x * 7 + 3), static_cast<sf::Uint8>(y * 11 + 5),
                     static_cast<sf::Uint8>((x + y) * 13 + 1));
}

// Writes a width x height PNG of the pattern and returns true on success.
inline bool savePattern(const std::string& path, unsigned width, unsigned height) {
    sf::Image image;
    image.create(width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            image.setPixel(x, y, patternColour(x, y));
        }
    }
    return image.saveToFile(path);
}
