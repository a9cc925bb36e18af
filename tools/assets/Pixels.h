#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <functional>
#include <vector>

// A boolean picture: which pixels a shape covers.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<char> bits;

    Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w * h), 0) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[static_cast<size_t>(x + y * width)];
    }
    void set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[static_cast<size_t>(x + y * width)] = on;
    }
};

// Covers the pixels whose centre lies inside; shapes are tested at pixel
// centres only, so edges stay hard (no anti-aliasing).
Mask maskFromShape(int w, int h, const std::function<bool(double, double)>& inside);

// The pixels just outside the mask (8-neighbourhood when diagonal is set).
Mask outlineOf(const Mask& mask, bool diagonal);

// Steps from each covered pixel to the nearest uncovered one (Euclidean).
std::vector<double> distanceInside(const Mask& mask);

sf::Color mix(sf::Color a, sf::Color b, double t);
sf::Color scaled(sf::Color c, double f);

// Paints every covered pixel of the mask at (ox, oy) with the colour.
void paint(sf::Image& image, const Mask& mask, int ox, int oy, sf::Color colour);

// Blends colour over the pixel with the colour's alpha.
void blend(sf::Image& image, int x, int y, sf::Color colour);

void fillRect(sf::Image& image, int x, int y, int w, int h, sf::Color colour);

// Copies src onto dst at (ox, oy), blending by alpha.
void stamp(sf::Image& dst, const sf::Image& src, int ox, int oy);
