#include "Tiles.h"

#include <cmath>
#include <functional>

#include "Palette.h"
#include "Pixels.h"

namespace {

const double PI = 3.14159265358979323846;

// Each kind has its own hue and its own silhouette, so the board still reads
// in greyscale and for colour-blind players.
struct Kind {
    sf::Color base;
    std::function<bool(double, double)> shape;  // in units: centre 0, radius about 1
};

bool inPolygon(double x, double y, int corners, double radius, double turn) {
    // Inside a regular polygon: the point's projection on every edge normal is short enough.
    double apothem = radius * std::cos(PI / corners);
    for (int i = 0; i < corners; ++i) {
        double a = turn + (i + 0.5) * 2.0 * PI / corners;
        if (x * std::cos(a) + y * std::sin(a) > apothem)
            return false;
    }
    return true;
}

bool inStar(double x, double y) {
    double r = std::sqrt(x * x + y * y);
    double a = std::atan2(y, x) + PI / 2.0;
    double sector = 2.0 * PI / 5.0;
    double local = std::fmod(std::fmod(a, sector) + sector, sector) - sector / 2.0;
    // Edge from the tip (radius 1.02, angle 0) to the notch (radius 0.53, half a sector).
    double tip = 1.02, notch = 0.53;
    double px = r * std::cos(local), py = std::fabs(r * std::sin(local));
    double ax = tip, ay = 0.0;
    double bx = notch * std::cos(sector / 2.0), by = notch * std::sin(sector / 2.0);
    double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return cross >= 0.0 && r < 1.02;
}

bool inHeart(double x, double y) {
    y = y + 0.1;
    double lx = x + 0.47, rx = x - 0.47, cy = y + 0.3;
    if (lx * lx + cy * cy < 0.27 || rx * rx + cy * cy < 0.27)
        return true;
    // The point: two straight edges meeting below the lobes.
    return y > -0.3 && y < 0.95 && std::fabs(x) < (0.95 - y) * 1.05;
}

const Kind KINDS[7] = {
    {{232, 52, 76}, inHeart},
    {{246, 140, 36},
     [](double x, double y) {
         return std::fabs(x) < 0.86 && std::fabs(y) < 0.86 &&
                (std::fabs(x) < 0.62 || std::fabs(y) < 0.62 ||
                 std::hypot(std::fabs(x) - 0.62, std::fabs(y) - 0.62) < 0.24);
     }},
    {{255, 214, 48}, inStar},
    {{82, 204, 84}, [](double x, double y) { return inPolygon(x, y + 0.24, 3, 1.15, PI / 2.0); }},
    {{60, 206, 236}, [](double x, double y) { return std::fabs(x) / 0.9 + std::fabs(y) < 1.0; }},
    {{78, 112, 246}, [](double x, double y) { return x * x + y * y < 0.88 * 0.88; }},
    {{200, 88, 236},
     [](double x, double y) { return std::fabs(y) < 0.96 && inPolygon(x, y, 6, 1.04, PI / 6.0); }},
};

// Five tones of one hue, from the outline to the shine.
struct Ramp {
    sf::Color outline, shadow, base, light, shine;
};

Ramp rampOf(sf::Color base) {
    Ramp ramp;
    ramp.outline = mix(scaled(base, 0.28), palette::night, 0.35);
    ramp.shadow = mix(scaled(base, 0.62), palette::violetDeep, 0.25);
    ramp.base = base;
    ramp.light = mix(base, palette::white, 0.42);
    ramp.shine = mix(base, palette::white, 0.85);
    return ramp;
}

}  // namespace

sf::Image tilePicture(int kind, int size) {
    const Kind& k = KINDS[kind];
    Ramp ramp = rampOf(k.base);
    double half = size / 2.0, unit = (size - 2) / 2.0 - 0.5;
    Mask fill = maskFromShape(size, size, [&](double x, double y) {
        return k.shape((x - half) / unit, (y - half) / unit);
    });
    Mask outline = outlineOf(fill, false);
    std::vector<double> depth = distanceInside(fill);

    sf::Image image;
    image.create(static_cast<unsigned>(size), static_cast<unsigned>(size), sf::Color::Transparent);
    paint(image, outline, 0, 0, ramp.outline);
    auto depthAt = [&](int x, int y) {
        return fill.at(x, y) ? std::min(depth[static_cast<size_t>(x + y * size)], 3.5) : 0.0;
    };
    // Lit from the upper left: the rim facing the light is bright, the rim
    // turned away from it is dark, and a round gleam sits high on the body.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!fill.at(x, y))
                continue;
            // Which way the surface faces: away from the nearby outside pixels,
            // the closest counting most. Smoother than the slope of the depth.
            double gx = 0.0, gy = 0.0;
            for (int v = y - 4; v <= y + 4; ++v)
                for (int w = x - 4; w <= x + 4; ++w) {
                    if (fill.at(w, v))
                        continue;
                    double dx = x - w, dy = y - v, r2 = dx * dx + dy * dy;
                    if (r2 > 16.0)
                        continue;
                    gx += dx / (r2 * r2);
                    gy += dy / (r2 * r2);
                }
            double len = std::sqrt(gx * gx + gy * gy);
            double facing = len > 0.0 ? (gx + gy) / (len * std::sqrt(2.0)) : 0.0;
            double d = depthAt(x, y);
            double ux = (x + 0.5 - half) / unit, uy = (y + 0.5 - half) / unit;
            sf::Color c = ramp.base;
            if (d < 2.2 && facing > 0.3)
                c = ramp.light;
            else if (d < 1.2 && facing < -0.45)
                c = mix(ramp.shadow, ramp.outline, 0.45);
            else if (d < 3.2 && facing < -0.4)
                c = ramp.shadow;
            else if (ux + uy > 0.75)
                c = mix(ramp.base, ramp.shadow, 0.45);
            double gleam = (ux + 0.32) * (ux + 0.32) + (uy + 0.38) * (uy + 0.38) * 1.6;
            if (d >= 2.2 && gleam < 0.05)
                c = ramp.shine;
            else if (d >= 2.2 && gleam < 0.14)
                c = ramp.light;
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), c);
        }
    return image;
}

bool writeTiles(const std::string& dir) {
    sf::Image strip;
    strip.create(24 * 7, 24, sf::Color::Transparent);
    for (int k = 0; k < 7; ++k)
        strip.copy(tilePicture(k, 24), static_cast<unsigned>(24 * k), 0);
    return strip.saveToFile(dir + "/tiles.png");
}

// Gold corner brackets around the grabbed tile, with a light that runs
// round the frame once per loop.
sf::Image selectionFrame(int f) {
    const int frames = SELECTION_FRAMES, size = 28;
    // Walk the ring one pixel in from the edge, clockwise from the top-left corner.
    std::vector<sf::Vector2i> ring;
    for (int x = 1; x < size - 1; ++x)
        ring.push_back({x, 1});
    for (int y = 2; y < size - 1; ++y)
        ring.push_back({size - 2, y});
    for (int x = size - 3; x >= 1; --x)
        ring.push_back({x, size - 2});
    for (int y = size - 3; y >= 2; --y)
        ring.push_back({1, y});
    const int n = static_cast<int>(ring.size());
    sf::Image frame;
    frame.create(size, size, sf::Color::Transparent);
    for (int i = 0; i < n; ++i) {
        sf::Vector2i p = ring[static_cast<size_t>(i)];
        int cx = std::min(p.x, size - 1 - p.x), cy = std::min(p.y, size - 1 - p.y);
        bool corner = (cx <= 1 && cy <= 8) || (cy <= 1 && cx <= 8);
        // Two sparks chase each other round the ring, a white head
        // trailing gold.
        int behind = ((f * n / frames - i) % (n / 2) + n / 2) % (n / 2);
        double spark = behind < 12 ? 1.0 - behind / 12.0 : 0.0;
        sf::Color c;
        if (spark > 0.0)
            c = spark > 0.8 ? palette::white : mix(palette::gold, palette::goldPale, spark);
        else if (corner)
            c = palette::gold;
        else
            c = sf::Color(255, 231, 55, 90);
        frame.setPixel(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y), c);
        // The dark outer edge keeps the brackets crisp against bright tiles.
        if (corner || spark > 0.2) {
            int ox = p.x == 1 ? 0 : p.x == size - 2 ? size - 1 : p.x;
            int oy = p.y == 1 ? 0 : p.y == size - 2 ? size - 1 : p.y;
            if (ox != p.x || oy != p.y)
                frame.setPixel(static_cast<unsigned>(ox), static_cast<unsigned>(oy),
                               corner ? palette::goldDeep : palette::goldDark);
        }
    }
    return frame;
}

bool writeSelection(const std::string& dir) {
    const int size = 28;
    sf::Image strip;
    strip.create(size * SELECTION_FRAMES, size, sf::Color::Transparent);
    for (int f = 0; f < SELECTION_FRAMES; ++f)
        strip.copy(selectionFrame(f), static_cast<unsigned>(size * f), 0);
    return strip.saveToFile(dir + "/sel_tile.png");
}

// The window icon: the gold star tile on a rounded indigo plate.
sf::Image iconPicture() {
    const int size = 32;
    sf::Image icon;
    icon.create(size, size, sf::Color::Transparent);
    Mask plate = maskFromShape(size, size, [](double x, double y) {
        double dx = std::max(std::fabs(x - 16.0) - 11.0, 0.0);
        double dy = std::max(std::fabs(y - 16.0) - 11.0, 0.0);
        return dx * dx + dy * dy < 4.6 * 4.6;
    });
    Mask rim = outlineOf(plate, false);
    paint(icon, rim, 0, 0, palette::night);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (plate.at(x, y)) {
                bool edge = !plate.at(x, y - 1) || !plate.at(x - 1, y);
                bool low = !plate.at(x, y + 1) || !plate.at(x + 1, y);
                sf::Color c = edge ? palette::lilac : low ? palette::indigo : palette::violetDeep;
                icon.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), c);
            }
    stamp(icon, tilePicture(2, 26), 3, 3);
    return icon;
}

bool writeIcon(const std::string& dir) {
    return iconPicture().saveToFile(dir + "/brimvex.png");
}
