/*
 * Paints the installer's picture from the game's own art and saves it as an uncompressed 24-bit
 * BMP. The layers go on from back to front: backdrop, title, frame, well, tiles and selection
 * frame, each covering part of the one before, so the order of the calls matters. The board comes
 * from a fixed seed, so its tiles do not vary from run to run. A picture of no size stands for
 * failure and is not saved.
 */
#include "InstallerPicture.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "Palette.h"
#include "Pixels.h"
#include "Random.h"
#include "Screens.h"
#include "Tiles.h"

namespace {

// PITCH is a tile and the one-pixel gap after it. The well is therefore 125 by 200 pixels, from
// (19, 73) up to but not including (144, 273).
const int COLUMNS = 5, ROWS = 8, PITCH = 25, TILE = 24, KINDS = 7;
const int WELL_LEFT = 19, WELL_TOP = 73;
// The tile held in the selection frame, as if the player had just grabbed it.
const int GRABBED_COLUMN = 2, GRABBED_ROW = 5;

unsigned u(int v) {
    return static_cast<unsigned>(v);
}

void fillWithBackdrop(sf::Image& image) {
    const sf::Image tile = backdropPicture(1.0);
    const sf::Vector2u size = tile.getSize();
    for (unsigned y = 0; y < INSTALLER_PICTURE_HEIGHT; ++y)
        for (unsigned x = 0; x < INSTALLER_PICTURE_WIDTH; ++x)
            image.setPixel(x, y, tile.getPixel(x % size.x, y % size.y));
}

// The board's frame in small: violet bevel, a gold line, a dark edge.
void drawFrame(sf::Image& image) {
    // The first column and row past the well, 144 and 273.
    const int right = WELL_LEFT + COLUMNS * PITCH, bottom = WELL_TOP + ROWS * PITCH;
    bevelBox(image, WELL_LEFT - 5, WELL_TOP - 5, right + 5, bottom + 5, false, palette::violet);
    fillRect(image, WELL_LEFT - 2, WELL_TOP - 2, right - WELL_LEFT + 4, 1, palette::goldDark);
    fillRect(image, WELL_LEFT - 2, WELL_TOP - 2, 1, bottom - WELL_TOP + 4, palette::goldDark);
    fillRect(image, WELL_LEFT - 2, bottom + 1, right - WELL_LEFT + 4, 1, palette::goldDeep);
    fillRect(image, right + 1, WELL_TOP - 2, 1, bottom - WELL_TOP + 4, palette::goldDeep);
    // One pixel larger than the well on each side; drawWell then covers the middle and leaves the
    // dark edge.
    fillRect(image, WELL_LEFT - 1, WELL_TOP - 1, right - WELL_LEFT + 2, bottom - WELL_TOP + 2,
             palette::night);
}

// The well's dark checker, the gaps between the tiles a fine grid.
void drawWell(sf::Image& image) {
    for (int y = 0; y < ROWS * PITCH; ++y)
        for (int x = 0; x < COLUMNS * PITCH; ++x) {
            const int c = x / PITCH, r = y / PITCH;
            sf::Color cell = ((c + r) & 1) ? sf::Color(17, 11, 37) : sf::Color(21, 14, 45);
            // Tiles cover offsets 0 to 23 of each pitch, so offset 24 is the gap that stays
            // visible as the grid.
            if (x % PITCH == TILE || y % PITCH == TILE)
                cell = sf::Color(9, 6, 20);
            image.setPixel(u(WELL_LEFT + x), u(WELL_TOP + y), cell);
        }
}

// A board at rest: no three of a kind in a row or a column.
std::vector<int> restingBoard() {
    Random random(0x5E7B0A2Dull);
    std::vector<int> kinds(COLUMNS * ROWS);
    auto at = [&](int c, int r) { return kinds[static_cast<size_t>(c + r * COLUMNS)]; };
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            int kind;
            do
                kind = random.below(KINDS);
            // The board is filled row by row from the top, so only the two cells to the left and
            // the two above can complete a three. They rule out at most two of the seven kinds, so
            // a fitting one is always left to draw.
            while ((c >= 2 && at(c - 1, r) == kind && at(c - 2, r) == kind) ||
                   (r >= 2 && at(c, r - 1) == kind && at(c, r - 2) == kind));
            kinds[static_cast<size_t>(c + r * COLUMNS)] = kind;
        }
    return kinds;
}

void drawTiles(sf::Image& image) {
    std::vector<sf::Image> tiles;
    for (int k = 0; k < KINDS; ++k)
        tiles.push_back(tilePicture(k, TILE));
    const std::vector<int> kinds = restingBoard();
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
            stamp(image, tiles[static_cast<size_t>(kinds[static_cast<size_t>(c + r * COLUMNS)])],
                  WELL_LEFT + c * PITCH, WELL_TOP + r * PITCH);
    // Stamped after the tiles so that they do not cover it, and two pixels up and left of the
    // grabbed tile, at (67, 196).
    stamp(image, selectionFrame(0), WELL_LEFT + GRABBED_COLUMN * PITCH - 2,
          WELL_TOP + GRABBED_ROW * PITCH - 2);
}

// BMP numbers are stored lowest byte first: 24 becomes the bytes 24 and 0.
void put16(std::vector<char>& out, unsigned v) {
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

}  // namespace

sf::Image installerPicture() {
    sf::Image image;
    image.create(INSTALLER_PICTURE_WIDTH, INSTALLER_PICTURE_HEIGHT, palette::indigo);
    fillWithBackdrop(image);
    const sf::Image title = titlePicture(2);
    // Without a title the picture is given up; the empty image tells writeInstallerPicture so.
    if (title.getSize().x == 0)
        return sf::Image();
    stamp(image, title, static_cast<int>(INSTALLER_PICTURE_WIDTH - title.getSize().x) / 2, 16);
    drawFrame(image);
    drawWell(image);
    drawTiles(image);
    return image;
}

bool saveBitmap(const sf::Image& image, const std::string& path) {
    const sf::Vector2u size = image.getSize();
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::uint32_t row = (size.x * 3 + 3) / 4 * 4, pixels = row * size.y;
    // The file header and the info header, 54 bytes together, which is also where the pixels
    // start.
    const std::uint32_t headers = 14 + 40;
    std::vector<char> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, headers + pixels);
    put32(out, 0);
    put32(out, headers);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, size.x);
    put32(out, size.y);  // positive: the bottom row first
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, pixels);
    put32(out, 2835);  // 72 pixels an inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Testing before the decrement lets the unsigned counter run from the last row down to 0 and
    // stop there without wrapping.
    for (unsigned y = size.y; y-- > 0;) {
        for (unsigned x = 0; x < size.x; ++x) {
            const sf::Color c = image.getPixel(x, y);
            // Pixels are stored as blue, green, red; the alpha is dropped.
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
        }
        // Fills the row with zeros up to its padded length, 0 to 3 bytes, to agree with the sizes
        // in the header.
        out.resize(out.size() + (row - size.x * 3), 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// The size is tested first, so a failed picture creates no file.
bool writeInstallerPicture(const std::string& dir) {
    const sf::Image image = installerPicture();
    return image.getSize().x != 0 && saveBitmap(image, dir + "/finish-page.bmp");
}
