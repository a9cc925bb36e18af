/*
 * Turns shapes into boolean masks, derives outlines and depths from them, and puts masks,
 * rectangles or whole pictures onto an image. Painting goes through blend, which drops pixels
 * outside the target, so a shape may hang over the picture's edge. Nothing is kept between calls;
 * where colours overlap, the later call lies on top.
 */
#include "Pixels.h"

#include <algorithm>
#include <cmath>

Mask maskFromShape(int w, int h, const std::function<bool(double, double)>& inside) {
    Mask mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.set(x, y, inside(x + 0.5, y + 0.5));
    return mask;
}

Mask outlineOf(const Mask& mask, bool diagonal) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y))
                continue;
            // Mask::at answers false outside the mask, so border pixels need no special case. The
            // result has the mask's own size, though: a shape touching the border gets no outline
            // on that side unless the caller leaves a margin.
            bool near =
                mask.at(x - 1, y) || mask.at(x + 1, y) || mask.at(x, y - 1) || mask.at(x, y + 1);
            if (diagonal)
                near = near || mask.at(x - 1, y - 1) || mask.at(x + 1, y - 1) ||
                       mask.at(x - 1, y + 1) || mask.at(x + 1, y + 1);
            out.set(x, y, near);
        }
    return out;
}

std::vector<double> distanceInside(const Mask& mask) {
    std::vector<double> dist(static_cast<size_t>(mask.width * mask.height), 0.0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y))
                continue;
            double best = 1e9;
            // The scan runs one pixel past each side, where at() is false, so even a fully covered
            // mask finds an uncovered pixel and a covered border pixel gets 1. Each covered pixel
            // scans the whole mask, which suits small pictures only.
            for (int v = -1; v <= mask.height; ++v)
                for (int u = -1; u <= mask.width; ++u) {
                    if (mask.at(u, v))
                        continue;
                    double dx = u - x, dy = v - y;
                    best = std::min(best, std::sqrt(dx * dx + dy * dy));
                }
            dist[static_cast<size_t>(x + y * mask.width)] = best;
        }
    return dist;
}

static sf::Uint8 channel(double v) {
    // Clamping before the narrowing cast keeps overshoot from wrapping: 255.6 rounds to 256 and
    // becomes 255, not 0.
    return static_cast<sf::Uint8>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

sf::Color mix(sf::Color a, sf::Color b, double t) {
    return sf::Color(channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
                     channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t));
}

sf::Color scaled(sf::Color c, double f) {
    return sf::Color(channel(c.r * f), channel(c.g * f), channel(c.b * f), c.a);
}

void paint(sf::Image& image, const Mask& mask, int ox, int oy, sf::Color colour) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y))
                blend(image, ox + x, oy + y, colour);
}

void blend(sf::Image& image, int x, int y, sf::Color colour) {
    sf::Vector2u size = image.getSize();
    if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= static_cast<int>(size.y))
        return;
    if (colour.a == 255) {
        image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
        return;
    }
    sf::Color under = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    double a = colour.a / 255.0;
    // Half over half: alpha 128 on alpha 128 gives 0.502 + 0.502 * 0.498 = 0.752, stored as 192.
    double outA = a + under.a / 255.0 * (1.0 - a);
    // Both pixels are fully transparent here, and over would divide by zero.
    if (outA <= 0.0)
        return;
    auto over = [&](double c, double u) {
        return (c * a + u * (under.a / 255.0) * (1.0 - a)) / outA;
    };
    image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                   sf::Color(channel(over(colour.r, under.r)), channel(over(colour.g, under.g)),
                             channel(over(colour.b, under.b)), channel(outA * 255.0)));
}

void fillRect(sf::Image& image, int x, int y, int w, int h, sf::Color colour) {
    for (int v = y; v < y + h; ++v)
        for (int u = x; u < x + w; ++u)
            blend(image, u, v, colour);
}

void stamp(sf::Image& dst, const sf::Image& src, int ox, int oy) {
    sf::Vector2u size = src.getSize();
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color c = src.getPixel(x, y);
            if (c.a)
                blend(dst, ox + static_cast<int>(x), oy + static_cast<int>(y), c);
        }
}
