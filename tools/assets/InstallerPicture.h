#pragma once

#include <SFML/Graphics/Image.hpp>
#include <string>

// The side picture of the Windows installer's and uninstaller's first and
// last pages, 164 by 314 pixels as the wizard shows it: the title word over
// a column of the board's tiles, on the title screen's backdrop.
const unsigned INSTALLER_PICTURE_WIDTH = 164, INSTALLER_PICTURE_HEIGHT = 314;
sf::Image installerPicture();

// The picture as a Windows bitmap: 24 bits a pixel, rows bottom up, the
// only form the wizard loads.
bool saveBitmap(const sf::Image& image, const std::string& path);

// Writes finish-page.bmp into the directory, which the installer script takes.
bool writeInstallerPicture(const std::string& dir);
