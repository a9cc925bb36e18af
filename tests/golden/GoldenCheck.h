#pragma once

#include <SFML/Graphics/Image.hpp>
#include <cstddef>
#include <filesystem>
#include <string>

// How a frame compares with its reference picture.
struct GoldenResult {
    bool passed = false;
    std::size_t differing = 0;  // pixels, of the larger of the two sizes
    std::string message;        // one line naming the case; empty when passed
};

// Pixels that are not exactly equal; a size mismatch counts every pixel.
std::size_t differingPixels(const sf::Image& reference, const sf::Image& actual);

// The reference dimmed to a quarter of its brightness, with every differing
// pixel in full red, so the faults stand out where they are.
sf::Image differenceImage(const sf::Image& reference, const sf::Image& actual);

// Compares `actual` with references/NAME.png. On any difference (or no
// reference) writes NAME.actual.png and NAME.diff.png into `failures`.
GoldenResult checkGolden(const std::string& name, const sf::Image& actual,
                         const std::filesystem::path& references,
                         const std::filesystem::path& failures);
