#pragma once

#include <SFML/Graphics/Image.hpp>
#include <string>

// One shaded tile of the given kind (0 to 6), size by size pixels, on transparency.
sf::Image tilePicture(int kind, int size);

bool writeTiles(const std::string& dir);

// The frame round the grabbed tile, 28 by 28 pixels, one of its animation's frames.
const int SELECTION_FRAMES = 8;
sf::Image selectionFrame(int frame);

bool writeSelection(const std::string& dir);
// The 32x32 window icon, the art every other size of the game's icon is made from.
sf::Image iconPicture();

bool writeIcon(const std::string& dir);
