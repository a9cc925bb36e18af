#pragma once

#include <SFML/Graphics/Image.hpp>
#include <string>
#include <vector>

// The sizes of the Windows program icon: what Explorer, the taskbar, the
// Start menu and the title bar pick from, at 100% to 200% scaling.
const std::vector<unsigned>& windowsIconSizes();

// The 32x32 icon art at the given size. Whole multiples of 32 are blown up
// pixel for pixel; the smaller and odd sizes are averaged down from a
// threefold blow-up, so every source pixel covers the same share of the
// result and no row or column of the art is dropped or doubled.
sf::Image windowsIconPicture(const sf::Image& art, unsigned size);

// Writes brimvex-<size>.png for every size into the directory, which the
// Windows build packs into the program's icon.
bool writeWindowsIcon(const std::string& dir);
