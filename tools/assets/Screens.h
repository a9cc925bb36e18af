#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <string>

// The title screen's backdrop: a quiet diamond lattice with a few faint
// stars, at the given strength (1 on the title screen). Everything is
// periodic in 40 pixels, so the picture repeats without seams.
sf::Image backdropPicture(double strength);

// The gold word "Brimvex!", each pixel of the bold font a scale by scale
// block; empty when the font cannot be read.
sf::Image titlePicture(int scale);

// A raised bevelled border or a sunken one, one pixel per ring, filled.
void bevelBox(sf::Image& image, int x0, int y0, int x1, int y1, bool sunken, sf::Color fill);

bool writeBackdrop(const std::string& dir);
bool writePlayBackground(const std::string& dir);
bool writeTitle(const std::string& dir);
bool writeScrambleButton(const std::string& dir);
