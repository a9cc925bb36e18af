// Makes a larger rendering of the 32x32 window icon for the desktop's icon
// theme: every pixel becomes a square block, so the pixel art stays crisp
// instead of being blurred by a smoothing filter.
//
//   brimvex_icon_scaler INPUT.png OUTPUT.png SIZE
//
// SIZE must be a whole multiple of the picture's width and height.

#include <SFML/Graphics/Image.hpp>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

sf::Image scaleUp(const sf::Image& source, unsigned factor) {
    const sf::Vector2u size = source.getSize();
    sf::Image result;
    result.create(size.x * factor, size.y * factor);
    for (unsigned y = 0; y < size.y * factor; ++y) {
        for (unsigned x = 0; x < size.x * factor; ++x) {
            result.setPixel(x, y, source.getPixel(x / factor, y / factor));
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " INPUT.png OUTPUT.png SIZE\n";
        return 2;
    }
    sf::Image source;
    if (!source.loadFromFile(argv[1])) {
        return 1;
    }
    const unsigned target = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const sf::Vector2u size = source.getSize();
    if (size.x == 0 || size.x != size.y || target == 0 || target % size.x != 0) {
        std::cerr << argv[1] << ": a square picture whose side divides " << argv[3]
                  << " is needed\n";
        return 1;
    }
    if (!scaleUp(source, target / size.x).saveToFile(argv[2])) {
        return 1;
    }
    return 0;
}
