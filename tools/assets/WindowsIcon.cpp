/*
 * Turns the one 32x32 icon picture into a PNG for each listed Windows icon size. writeWindowsIcon
 * draws the art once and passes it to windowsIconPicture per size, which either repeats pixels or
 * enlarges threefold and then averages square blocks.
 */
#include "WindowsIcon.h"

#include "Tiles.h"

namespace {

sf::Image blownUp(const sf::Image& art, unsigned factor) {
    const sf::Vector2u size = art.getSize();
    sf::Image result;
    result.create(size.x * factor, size.y * factor);
    for (unsigned y = 0; y < size.y * factor; ++y)
        for (unsigned x = 0; x < size.x * factor; ++x)
            result.setPixel(x, y, art.getPixel(x / factor, y / factor));
    return result;
}

// Divides to the nearest whole number, halves going up: 7 over 4 gives (7 + 2) / 4 = 2. The count
// must not be zero.
unsigned rounded(unsigned sum, unsigned count) {
    return (sum + count / 2) / count;
}

// The box of block by block pixels at (x0, y0), averaged with its colours
// weighted by their alpha, so the transparent surround never darkens the rim.
sf::Color boxAverage(const sf::Image& image, unsigned x0, unsigned y0, unsigned block) {
    unsigned r = 0, g = 0, b = 0, a = 0;
    for (unsigned y = y0; y < y0 + block; ++y)
        for (unsigned x = x0; x < x0 + block; ++x) {
            sf::Color c = image.getPixel(x, y);
            r += c.r * c.a;
            g += c.g * c.a;
            b += c.b * c.a;
            a += c.a;
        }
    // A fully clear block has no weight to divide by, so it returns before the colour averages.
    if (a == 0)
        return sf::Color::Transparent;
    auto channel = [](unsigned v) { return static_cast<sf::Uint8>(v); };
    return sf::Color(channel(rounded(r, a)), channel(rounded(g, a)), channel(rounded(b, a)),
                     channel(rounded(a, block * block)));
}

sf::Image boxedDown(const sf::Image& image, unsigned block) {
    const sf::Vector2u size = image.getSize();
    sf::Image result;
    result.create(size.x / block, size.y / block);
    for (unsigned y = 0; y < size.y / block; ++y)
        for (unsigned x = 0; x < size.x / block; ++x)
            result.setPixel(x, y, boxAverage(image, x * block, y * block, block));
    return result;
}

}  // namespace

const std::vector<unsigned>& windowsIconSizes() {
    static const std::vector<unsigned> sizes = {16, 24, 32, 48, 256};
    return sizes;
}

sf::Image windowsIconPicture(const sf::Image& art, unsigned size) {
    const unsigned side = art.getSize().x;
    if (size % side == 0)
        return blownUp(art, size / side);
    // For 32-pixel art the size must divide 96, or the result comes out at another size: 48 gives
    // blocks of 2, 16 gives blocks of 6.
    return boxedDown(blownUp(art, 3), side * 3 / size);
}

bool writeWindowsIcon(const std::string& dir) {
    const sf::Image art = iconPicture();
    // The first failed save ends the loop; files already written stay.
    for (unsigned size : windowsIconSizes())
        if (!windowsIconPicture(art, size).saveToFile(dir + "/brimvex-" + std::to_string(size) +
                                                      ".png"))
            return false;
    return true;
}
