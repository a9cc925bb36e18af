#include "Screens.h"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "Fonts.h"
#include "Palette.h"
#include "Pixels.h"
#include "Random.h"
#include "gameplay/BoardGeometry.h"
#include "gameplay/HudLayout.h"

namespace board = boardGeometry;
namespace hud = hudLayout;

namespace {

unsigned u(int v) {
    return static_cast<unsigned>(v);
}

// A palette colour let through to the given part (0 to 255) when blended.
sf::Color faded(sf::Color colour, double alpha) {
    colour.a = static_cast<sf::Uint8>(alpha);
    return colour;
}

// The lattice's colour at a pixel: diamonds of 20 pixels, every other one lifted.
sf::Color latticeAt(int x, int y, double strength) {
    int lx = ((x % 20) + 20) % 20, ly = ((y % 20) + 20) % 20;
    int diamond = std::abs(lx - 10) + std::abs(ly - 10);
    bool odd = (((x / 20) + (y / 20)) & 1) != 0;
    sf::Color base = palette::indigo;
    if (diamond < 10 && odd)
        base = mix(palette::indigo, palette::indigoLift, 0.55 * strength);
    if (diamond == 10)
        base = mix(palette::indigo, palette::indigoHigh, 0.55 * strength);
    if (diamond == 9 && ly < 10)
        base = mix(palette::indigo, palette::indigoHigh, 0.25 * strength);
    return base;
}

}  // namespace

sf::Image backdropPicture(double strength) {
    const int size = 40;
    sf::Image image;
    image.create(size, size, palette::indigo);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(u(x), u(y), latticeAt(x, y, strength));
    // Stars in the middle of the plain diamonds, one of them a small twinkle.
    Random random(0xB41A5EEDull);
    const sf::Vector2i stars[] = {{10, 10}, {30, 30}, {4, 27}, {24, 6}, {35, 15}, {15, 34}};
    for (const sf::Vector2i& s : stars) {
        double glow = 0.35 + 0.3 * random.unit();
        blend(image, s.x, s.y, faded(palette::lavender, glow * 120 * strength));
    }
    const sf::Color twinkle = faded(palette::mist, 90 * strength);
    const sf::Color arm = faded(palette::lavender, 40 * strength);
    blend(image, 30, 10, twinkle);
    blend(image, 29, 10, arm);
    blend(image, 31, 10, arm);
    blend(image, 30, 9, arm);
    blend(image, 30, 11, arm);
    return image;
}

namespace {

// The board's well, its frame, the plates behind the numbers and the
// progress gauge, laid out around the fixed board rectangle.
const int WELL_LEFT = board::LEFT, WELL_TOP = board::TOP, WELL_RIGHT = board::RIGHT,
          WELL_BOTTOM = board::BOTTOM;

}  // namespace

void bevelBox(sf::Image& image, int x0, int y0, int x1, int y1, bool sunken, sf::Color fill) {
    fillRect(image, x0, y0, x1 - x0, y1 - y0, palette::night);
    sf::Color lit = sunken ? palette::ink : palette::lilac;
    sf::Color dim = sunken ? palette::violet : palette::violetDeep;
    for (int x = x0 + 1; x < x1 - 1; ++x) {
        image.setPixel(u(x), u(y0 + 1), lit);
        image.setPixel(u(x), u(y1 - 2), dim);
    }
    for (int y = y0 + 1; y < y1 - 1; ++y) {
        image.setPixel(u(x0 + 1), u(y), lit);
        image.setPixel(u(x1 - 2), u(y), dim);
    }
    fillRect(image, x0 + 2, y0 + 2, x1 - x0 - 4, y1 - y0 - 4, fill);
}

namespace {

void rivet(sf::Image& image, int x, int y) {
    image.setPixel(u(x), u(y), palette::goldPale);
    image.setPixel(u(x + 1), u(y), palette::gold);
    image.setPixel(u(x), u(y + 1), palette::gold);
    image.setPixel(u(x + 1), u(y + 1), palette::goldDeep);
}

void drawWell(sf::Image& image) {
    // Frame: dark rim, violet bevel, a thin gold line against the well.
    bevelBox(image, WELL_LEFT - 5, WELL_TOP - 5, WELL_RIGHT + 5, WELL_BOTTOM + 5, false,
             palette::violet);
    for (int x = WELL_LEFT - 2; x < WELL_RIGHT + 2; ++x) {
        image.setPixel(u(x), u(WELL_TOP - 3), palette::violetDeep);
        image.setPixel(u(x), u(WELL_BOTTOM + 2), palette::violetDeep);
    }
    for (int y = WELL_TOP - 3; y < WELL_BOTTOM + 3; ++y) {
        image.setPixel(u(WELL_LEFT - 3), u(y), palette::violetDeep);
        image.setPixel(u(WELL_RIGHT + 2), u(y), palette::violetDeep);
    }
    fillRect(image, WELL_LEFT - 2, WELL_TOP - 2, WELL_RIGHT - WELL_LEFT + 4, 1, palette::goldDark);
    fillRect(image, WELL_LEFT - 2, WELL_BOTTOM + 1, WELL_RIGHT - WELL_LEFT + 4, 1,
             palette::goldDeep);
    fillRect(image, WELL_LEFT - 2, WELL_TOP - 2, 1, WELL_BOTTOM - WELL_TOP + 4, palette::goldDark);
    fillRect(image, WELL_RIGHT + 1, WELL_TOP - 2, 1, WELL_BOTTOM - WELL_TOP + 4, palette::goldDeep);
    fillRect(image, WELL_LEFT - 1, WELL_TOP - 1, WELL_RIGHT - WELL_LEFT + 2, 1, palette::night);
    fillRect(image, WELL_LEFT - 1, WELL_BOTTOM, WELL_RIGHT - WELL_LEFT + 2, 1, palette::night);
    fillRect(image, WELL_LEFT - 1, WELL_TOP - 1, 1, WELL_BOTTOM - WELL_TOP + 2, palette::night);
    fillRect(image, WELL_RIGHT, WELL_TOP - 1, 1, WELL_BOTTOM - WELL_TOP + 2, palette::night);
    // The well: a dark checker of cells; the gaps between tiles show as a fine grid.
    for (int y = WELL_TOP; y < WELL_BOTTOM; ++y)
        for (int x = WELL_LEFT; x < WELL_RIGHT; ++x) {
            int cx = (x - WELL_LEFT) % board::PITCH, cy = (y - WELL_TOP) % board::PITCH;
            int c = (x - WELL_LEFT) / board::PITCH, r = (y - WELL_TOP) / board::PITCH;
            sf::Color cell = ((c + r) & 1) ? sf::Color(17, 11, 37) : sf::Color(21, 14, 45);
            if (cx == board::TILE_SIZE || cy == board::TILE_SIZE)
                cell = sf::Color(9, 6, 20);
            image.setPixel(u(x), u(y), cell);
        }
    rivet(image, WELL_LEFT - 5 + 1, WELL_TOP - 5 + 1);
    rivet(image, WELL_RIGHT + 5 - 3, WELL_TOP - 5 + 1);
    rivet(image, WELL_LEFT - 5 + 1, WELL_BOTTOM + 5 - 3);
    rivet(image, WELL_RIGHT + 5 - 3, WELL_BOTTOM + 5 - 3);
}

// A sunken plate behind a number, open towards the frame it hangs from.
void plate(sf::Image& image, int x0, int y0, int x1, int y1) {
    bevelBox(image, x0, y0, x1, y1, true, sf::Color(16, 10, 34));
}

// The progress counter climbs this channel from the bottom of the board to
// the star at its top as the level fills.
void drawGauge(sf::Image& image) {
    const int x0 = hud::COUNTER_LEFT - 2, x1 = 307, y0 = 13, y1 = 242;
    plate(image, x0, y0, x1, y1);
    for (int i = 1; i <= 8; ++i) {
        // Level with the middle of the counter's digits at every eighth of the quota.
        int y = board::TOP + board::SIZE * i / 8;
        int len = (i % 4 == 0) ? 4 : 2;
        for (int x = x1 - 3 - len; x < x1 - 3; ++x)
            image.setPixel(u(x), u(y), palette::violet);
    }
    // The goal at the top of the channel: a small gold star.
    const char* star[] = {"...#...", "..###..", "#######", ".#####.",
                          "..###..", ".##.##.", ".#...#."};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (star[y][x] == '#')
                image.setPixel(u(x1 - 11 + x), u(y0 + 4 + y),
                               y < 2   ? palette::goldPale
                               : y < 4 ? palette::gold
                                       : palette::goldDark);
}

}  // namespace

bool writeBackdrop(const std::string& dir) {
    return backdropPicture(1.0).saveToFile(dir + "/background.png");
}

bool writePlayBackground(const std::string& dir) {
    sf::Image image;
    image.create(320, 240, palette::indigo);
    sf::Image tile = backdropPicture(0.7);
    for (int y = 0; y < 240; y += 40)
        for (int x = 0; x < 320; x += 40)
            image.copy(tile, u(x), u(y));
    // A soft darkening towards the edges keeps the eye on the board.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Centred on the board, reaching the screen's left and top edges at 1.
            double dx = static_cast<double>(x - board::CENTRE_X) / board::CENTRE_X;
            double dy = static_cast<double>(y - board::CENTRE_Y) / board::CENTRE_Y;
            double shade = std::clamp((dx * dx + dy * dy - 0.5) * 0.35, 0.0, 0.4);
            blend(image, x, y, sf::Color(8, 5, 18, static_cast<sf::Uint8>(shade * 255)));
        }
    drawGauge(image);
    drawWell(image);
    // The score, up to seven digits; the level; the multiplier. The large
    // digits are 20 pixels high.
    plate(image, hud::SCORE_LEFT - 5, hud::TOP_LINE - 4, hud::SCORE_LEFT + 77, hud::TOP_LINE + 24);
    plate(image, hud::LEVEL_RIGHT - 85, hud::TOP_LINE - 4, hud::LEVEL_RIGHT + 5,
          hud::TOP_LINE + 24);
    plate(image, hud::MULTIPLIER_RIGHT - 38, hud::MULTIPLIER_TOP - 4, hud::MULTIPLIER_RIGHT + 7,
          hud::MULTIPLIER_TOP + 24);
    drawWell(image);
    return image.saveToFile(dir + "/play_bg.png");
}

namespace {

// Each font pixel becomes a square block: the letters stay crisp and keep
// the font's square corners, which the B needs to read as a B.
Mask blownUp(const Mask& in, int factor) {
    Mask out(in.width * factor, in.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.set(x, y, in.at(x / factor, y / factor));
    return out;
}

// Lays the word out from the bold glyphs, each trimmed to its ink and one
// column apart, in rows first to last.
Mask wordMask(const BdfFont& font, const std::string& word, int firstRow, int lastRow) {
    std::vector<std::pair<const Mask*, std::pair<int, int>>> parts;
    int width = 0;
    for (char ch : word) {
        const Mask& g = font.glyphs.at(static_cast<unsigned char>(ch));
        int left = g.width, right = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        parts.push_back({&g, {left, right}});
        width += right - left + 1 + 1;
    }
    width -= 1;
    Mask out(width, lastRow - firstRow + 1);
    int pen = 0;
    for (auto& part : parts) {
        const Mask& g = *part.first;
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = part.second.first; x <= part.second.second; ++x)
                if (g.at(x, y))
                    out.set(pen + x - part.second.first, y - firstRow);
        pen += part.second.second - part.second.first + 2;
    }
    return out;
}

Mask shifted(const Mask& m, int dx, int dy, int w, int h) {
    Mask out(w, h);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y))
                out.set(x + dx, y + dy);
    return out;
}

// The uncovered pixels that connect to the picture's border.
Mask reachableFromEdge(const Mask& m) {
    Mask seen(m.width, m.height);
    std::vector<sf::Vector2i> todo;
    for (int x = 0; x < m.width; ++x)
        todo.insert(todo.end(), {{x, 0}, {x, m.height - 1}});
    for (int y = 0; y < m.height; ++y)
        todo.insert(todo.end(), {{0, y}, {m.width - 1, y}});
    while (!todo.empty()) {
        sf::Vector2i p = todo.back();
        todo.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= m.width || p.y >= m.height)
            continue;
        if (seen.at(p.x, p.y) || m.at(p.x, p.y))
            continue;
        seen.set(p.x, p.y);
        todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
    return seen;
}

void sparkle(sf::Image& image, int cx, int cy) {
    const char* art[] = {"...a...", "...b...", "..aba..", "abbcbba",
                         "..aba..", "...b...", "...a..."};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            char c = art[y][x];
            if (c == '.')
                continue;
            sf::Color col = c == 'c'   ? palette::white
                            : c == 'b' ? palette::goldPale
                                       : palette::gold;
            image.setPixel(u(cx - 3 + x), u(cy - 3 + y), col);
        }
}

}  // namespace

sf::Image titlePicture(int scale) {
    BdfFont font;
    if (!loadTerminus(TERMINUS_BOLD_20, 10, 20, font))
        return sf::Image();
    // Rows 3 to 15 hold the capitals, the dot of the i and the whole "!".
    Mask letters = blownUp(wordMask(font, "Brimvex!", 3, 15), scale);
    const int pad = 4, depth = scale;
    const int w = letters.width + pad * 2, h = letters.height + pad * 2 + depth;
    Mask face = shifted(letters, pad, pad, w, h);
    // The side of the letters, pushed down, gives them body; inside the
    // counters it would read as stripes, so they stay dark holes.
    Mask outside = reachableFromEdge(face);
    Mask side(w, h), holes(w, h);
    for (int d = 1; d <= depth; ++d) {
        Mask s = shifted(letters, pad, pad + d, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (s.at(x, y) && outside.at(x, y))
                    side.set(x, y);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            holes.set(x, y, !face.at(x, y) && !outside.at(x, y));
    Mask body(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            body.set(x, y, face.at(x, y) || side.at(x, y));
    Mask rim = outlineOf(body, true);

    sf::Image image;
    image.create(u(w), u(h), sf::Color::Transparent);
    paint(image, rim, 0, 0, palette::ink);
    paint(image, holes, 0, 0, palette::ink);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (side.at(x, y)) {
                int below = 0;
                while (side.at(x, y - below - 1))
                    ++below;
                image.setPixel(u(x), u(y), below < 2 ? palette::lilac : palette::violet);
            }
            if (!face.at(x, y))
                continue;
            // Gold that deepens in bands from the top of the letters to their feet.
            double t = static_cast<double>(y - pad) / letters.height;
            sf::Color c;
            if (t < 0.22)
                c = palette::goldPale;
            else if (t < 0.48)
                c = sf::Color(255, 240, 112);
            else if (t < 0.74)
                c = palette::gold;
            else
                c = sf::Color(248, 184, 40);
            if (!face.at(x, y - 1))
                c = mix(c, palette::white, 0.7);
            if (!face.at(x - 1, y))
                c = mix(c, palette::white, 0.35);
            if (!face.at(x + 1, y) && t > 0.5)
                c = mix(c, palette::goldDeep, 0.5);
            image.setPixel(u(x), u(y), c);
        }
    // A glint at the top of the B and another by the mark.
    sparkle(image, pad + 2, pad + 1);
    sparkle(image, w - pad - 2, pad + letters.height - 4);
    return image;
}

bool writeTitle(const std::string& dir) {
    const sf::Image image = titlePicture(3);
    const sf::Vector2u size = image.getSize();
    if (size.x == 0 || size.x > 320 || size.y > 56) {
        std::cerr << "title is " << size.x << "x" << size.y << "\n";
        return false;
    }
    return image.saveToFile(dir + "/title.png");
}

namespace {

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double vx = bx - ax, vy = by - ay;
    double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    double dx = px - ax - t * vx, dy = py - ay - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Two arrows that cross and swap places: the usual sign for shuffling.
Mask shuffleIcon(int w, int h) {
    return maskFromShape(w, h, [](double x, double y) {
        const double top = 3.0, low = 12.0;
        const double paths[2][4][2] = {{{1, top}, {7, top}, {15, low}, {19, low}},
                                       {{1, low}, {7, low}, {15, top}, {19, top}}};
        for (const auto& path : paths)
            for (int i = 0; i < 3; ++i)
                if (segmentDistance(x, y, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1]) <
                    1.15)
                    return true;
        for (double head : {top, low})
            if (x >= 18.0 && x < 24.0 && std::fabs(y - head) < (24.0 - x) * 0.75)
                return true;
        return false;
    });
}

}  // namespace

bool writeScrambleButton(const std::string& dir) {
    // 38 wide keeps the "Scrambled!" note, centred over the button, on the screen.
    const int w = 38, h = 36;
    sf::Image image;
    image.create(w, h, sf::Color::Transparent);
    Mask body = maskFromShape(w, h, [&](double x, double y) {
        double dx = std::max(std::fabs(x - w / 2.0) - (w / 2.0 - 5.0), 0.0);
        double dy = std::max(std::fabs(y - h / 2.0) - (h / 2.0 - 5.0), 0.0);
        return dx * dx + dy * dy < 4.0 * 4.0;
    });
    // The light face sits on a darker base, so the button looks pressable.
    Mask face = maskFromShape(w, h, [&](double x, double y) {
        double dx = std::max(std::fabs(x - w / 2.0) - (w / 2.0 - 6.0), 0.0);
        double dy = std::max(std::fabs(y - (h / 2.0 - 1.5)) - (h / 2.0 - 7.5), 0.0);
        return dx * dx + dy * dy < 4.0 * 4.0;
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!body.at(x, y))
                continue;
            bool edge = !body.at(x - 1, y) || !body.at(x + 1, y) || !body.at(x, y - 1) ||
                        !body.at(x, y + 1);
            sf::Color c = edge ? palette::ink : palette::lilac;
            if (face.at(x, y)) {
                c = palette::mist;
                if (!face.at(x, y - 1) || !face.at(x - 1, y))
                    c = palette::white;
                else if (!face.at(x, y + 1) || !face.at(x + 1, y))
                    c = palette::lavender;
                else if (y > h / 2 + 4)
                    c = mix(palette::mist, palette::lavender, 0.5);
            }
            image.setPixel(u(x), u(y), c);
        }
    const int iw = 24, ih = 16;
    Mask icon = shuffleIcon(iw, ih);
    Mask iconRim = outlineOf(icon, false);
    const int ix = (w - iw) / 2, iy = (h - ih) / 2 - 1;
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            if (iconRim.at(x, y) && face.at(ix + x, iy + y + 1) && !icon.at(x, y - 1))
                image.setPixel(u(ix + x), u(iy + y), palette::white);
        }
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            if (icon.at(x, y))
                image.setPixel(u(ix + x), u(iy + y),
                               y < ih / 2 ? palette::violet : palette::violetDeep);
    return image.saveToFile(dir + "/scramble.png");
}
