/*
 * Compares a rendered frame with its stored reference picture, pixel by pixel and without
 * tolerance. checkGolden loads the reference and counts the differences; only when the frame does
 * not match does it write pictures for a person to look at and build the message. Nothing here
 * changes the references.
 */
#include "golden/GoldenCheck.h"

#include <algorithm>
#include <system_error>

std::size_t differingPixels(const sf::Image& reference, const sf::Image& actual) {
    const sf::Vector2u a = reference.getSize();
    const sf::Vector2u b = actual.getSize();
    if (a != b) {
        // The box around both sizes is counted: 320x240 against 300x250 gives 320 * 250 = 80000.
        // The cast comes first so that the product is computed as size_t.
        return static_cast<std::size_t>(std::max(a.x, b.x)) * std::max(a.y, b.y);
    }
    std::size_t n = 0;
    for (unsigned y = 0; y < a.y; ++y) {
        for (unsigned x = 0; x < a.x; ++x) {
            // Colours compare with their alpha, so a difference in transparency alone counts too.
            n += reference.getPixel(x, y) != actual.getPixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

sf::Image differenceImage(const sf::Image& reference, const sf::Image& actual) {
    const sf::Vector2u a = reference.getSize();
    const sf::Vector2u b = actual.getSize();
    const unsigned width = std::max(a.x, b.x);
    const unsigned height = std::max(a.y, b.y);
    sf::Image diff;
    // Starts all red and repaints only the equal pixels, so the area that just one picture covers
    // stays red.
    diff.create(width, height, sf::Color::Red);
    for (unsigned y = 0; y < std::min(a.y, b.y); ++y) {
        for (unsigned x = 0; x < std::min(a.x, b.x); ++x) {
            const sf::Color r = reference.getPixel(x, y);
            if (r == actual.getPixel(x, y)) {
                // A dimmed channel is at most 255 / 4 = 63, so even a red reference pixel cannot
                // pass for a marked one.
                diff.setPixel(x, y, sf::Color(r.r / 4, r.g / 4, r.b / 4, 255));
            }
        }
    }
    return diff;
}

GoldenResult checkGolden(const std::string& name, const sf::Image& actual,
                         const std::filesystem::path& references,
                         const std::filesystem::path& failures) {
    GoldenResult result;
    const std::filesystem::path referencePath = references / (name + ".png");
    sf::Image reference;
    // A reference that exists but cannot be decoded is treated like a missing one.
    const bool haveReference =
        std::filesystem::exists(referencePath) && reference.loadFromFile(referencePath.string());
    const sf::Vector2u size = actual.getSize();
    result.differing = haveReference ? differingPixels(reference, actual)
                                     : static_cast<std::size_t>(size.x) * size.y;
    // The count alone is not enough: an empty frame without a reference also has zero differing
    // pixels.
    if (haveReference && result.differing == 0) {
        result.passed = true;
        return result;
    }
    // The error code keeps a folder that cannot be made from throwing, so the caller still gets
    // the result.
    std::error_code ignored;
    std::filesystem::create_directories(failures, ignored);
    const std::filesystem::path actualPath = failures / (name + ".actual.png");
    const std::filesystem::path diffPath = failures / (name + ".diff.png");
    actual.saveToFile(actualPath.string());
    // Without a reference there is nothing to compare, so only the actual frame is saved.
    if (haveReference) {
        differenceImage(reference, actual).saveToFile(diffPath.string());
        result.message = "golden frame " + name + ": " + std::to_string(result.differing) +
                         " pixels differ from " + referencePath.string() + " (actual " +
                         actualPath.string() + ", difference " + diffPath.string() + ")";
    } else {
        result.message = "golden frame " + name + ": no reference " + referencePath.string() +
                         " (actual " + actualPath.string() + ")";
    }
    return result;
}
