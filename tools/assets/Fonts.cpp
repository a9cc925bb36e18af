/*
 * Turns two installed Terminus fonts into the game's font pictures and writes the licence text
 * beside them. Each PCF goes through pcf2bdf to BDF text, which is parsed into one cell-sized mask
 * for each character code. The masks are then coloured and laid side by side in a single row, in
 * the order of GLYPHS, so a character's index there gives its place in the picture. A false result
 * from one step stops the steps after it.
 */
#include "Fonts.h"

#include <SFML/Graphics/Image.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Palette.h"

namespace {

// The characters of the font pictures, cell by cell; the game reads the same order.
const std::string GLYPHS =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?()@:/'.,- <>*&";

const char* const LICENCE_SOURCE = "/usr/share/doc/xfonts-terminus/copyright";

// Runs pcf2bdf on a fixed system path; nothing from the user reaches the command.
bool convertToBdf(const std::string& pcfPath, std::string& bdf) {
    std::string command = "pcf2bdf '" + pcfPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    // The output is read to its end before pclose, so the converter is not cut off while it still
    // has text to write.
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        bdf.append(buffer, got);
    // pclose comes first in the test so that the process is waited for even when it printed
    // nothing. A non-zero exit status and empty output both count as failure.
    return pclose(pipe) == 0 && !bdf.empty();
}

// Where the font gives neither value the sum is -2, which matches no real cell height, so parseBdf
// rejects the font.
struct Header {
    int ascent = -1;
    int descent = -1;
};

// Takes over the stream from parseBdf just after a glyph's DWIDTH line and reads on through BBX,
// BITMAP and the h bitmap rows. The caller then carries on from the line after the last row.
bool readGlyph(std::istringstream& in, const Header& header, BdfFont& font, int code) {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::string line, word;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "BBX")
            fields >> w >> h >> xoff >> yoff;
        if (word == "BITMAP")
            break;
    }
    Mask cell(font.cellWidth, font.cellHeight);
    // BDF measures yoff from the baseline up to the bottom of the glyph's box, while cell rows
    // count down from the top. With an ascent of 10, a yoff of -2 and a height of 9, the first
    // bitmap row lands on cell row 3.
    int top = header.ascent - (yoff + h);
    for (int row = 0; row < h; ++row) {
        if (!std::getline(in, line))
            return false;
        unsigned long bits = std::stoul(line, nullptr, 16);
        // Rows are padded on the right to whole bytes, so the leftmost pixel is the highest bit of
        // the digits given, not bit w - 1. A row of "FC" is 8 bits wide and column 0 reads bit 7.
        // The line must hold digits alone, as its length sets the shift.
        int width = static_cast<int>(line.size()) * 4;
        for (int col = 0; col < w; ++col) {
            if (!((bits >> (width - 1 - col)) & 1u))
                continue;
            int x = xoff + col, y = top + row;
            // A pixel outside the cell fails the whole font instead of being clipped, so a wrong
            // cell size shows at once and not as trimmed letters.
            if (x < 0 || y < 0 || x >= font.cellWidth || y >= font.cellHeight) {
                std::cerr << "glyph " << code << " leaves its cell\n";
                return false;
            }
            cell.set(x, y);
        }
    }
    // emplace keeps the first glyph if a code comes twice.
    font.glyphs.emplace(code, cell);
    return true;
}

// Relies on the order of lines in BDF: the ascent and descent before the glyphs, and in each glyph
// ENCODING before DWIDTH, with BBX and BITMAP after it. The cell size in font must already be set,
// since it is what the file is checked against.
bool parseBdf(const std::string& bdf, BdfFont& font) {
    std::istringstream in(bdf);
    Header header;
    std::string line, word;
    int code = -1;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields >> word;
        if (word == "FONT_ASCENT")
            fields >> header.ascent;
        if (word == "FONT_DESCENT")
            fields >> header.descent;
        if (word == "ENCODING")
            fields >> code;
        // The properties block is optional in BDF, so the height is checked at its end and again
        // at CHARS, which comes before the first glyph and so before the ascent is used to place
        // one.
        if (word == "ENDPROPERTIES" || word == "CHARS") {
            if (header.ascent + header.descent != font.cellHeight) {
                std::cerr << "font cell is " << header.ascent + header.descent << " high, not "
                          << font.cellHeight << "\n";
                return false;
            }
        }
        // The pictures use one fixed cell width, so a glyph with any other advance is refused.
        if (word == "DWIDTH") {
            int advance = 0;
            fields >> advance;
            if (advance != font.cellWidth) {
                std::cerr << "glyph " << code << " advances " << advance << "\n";
                return false;
            }
            if (!readGlyph(in, header, font, code))
                return false;
        }
    }
    return !font.glyphs.empty();
}

// Light ink with a one-pixel shadow inside the cell: readable on the dark
// screens and light enough that the menu's yellow tint still reads as yellow.
sf::Image smallFontPicture(const BdfFont& font) {
    int cw = font.cellWidth, ch = font.cellHeight;
    sf::Image image;
    image.create(static_cast<unsigned>(cw * static_cast<int>(GLYPHS.size())),
                 static_cast<unsigned>(ch), sf::Color::Transparent);
    for (size_t i = 0; i < GLYPHS.size(); ++i) {
        // at() throws for a missing code; loadTerminus has already made sure that every character
        // of GLYPHS is there.
        const Mask& glyph = font.glyphs.at(static_cast<unsigned char>(GLYPHS[i]));
        int ox = static_cast<int>(i) * cw;
        // The shadow falls one pixel right and down of the letter. Only pixels of this cell are
        // visited, so a shadow that would cross its edge is dropped and does not reach the next
        // character.
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (!glyph.at(x, y) && glyph.at(x - 1, y - 1))
                    image.setPixel(static_cast<unsigned>(ox + x), static_cast<unsigned>(y),
                                   palette::ink);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (glyph.at(x, y)) {
                    // Shades the letter from top to bottom: t is 0 down to row 2, a third at row 5
                    // and 1 at row 11, the last row of a 12-pixel cell.
                    double t = (y - 2) / 9.0;
                    sf::Color c = mix(palette::white, palette::mist, t < 0 ? 0 : t > 1 ? 1 : t);
                    image.setPixel(static_cast<unsigned>(ox + x), static_cast<unsigned>(y), c);
                }
    }
    return image;
}

// Gold lettering with a dark rim and a drop shadow, for the play screen's
// numbers and the level-up call.
sf::Image largeFontPicture(const BdfFont& font) {
    int cw = font.cellWidth, ch = font.cellHeight;
    sf::Image image;
    image.create(static_cast<unsigned>(cw * static_cast<int>(GLYPHS.size())),
                 static_cast<unsigned>(ch), sf::Color::Transparent);
    const sf::Color ramp[] = {palette::goldPale, palette::goldPale, {255, 238, 112},  palette::gold,
                              {255, 212, 48},    {250, 186, 44},    palette::goldDark};
    for (size_t i = 0; i < GLYPHS.size(); ++i) {
        const Mask& glyph = font.glyphs.at(static_cast<unsigned char>(GLYPHS[i]));
        Mask rim = outlineOf(glyph, true);
        int ox = static_cast<int>(i) * cw;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                unsigned px = static_cast<unsigned>(ox + x), py = static_cast<unsigned>(y);
                if (glyph.at(x, y)) {
                    // Capitals span rows 3 to 15; the ramp runs light to deep over them.
                    int band = (y - 3) * 7 / 13;
                    // Rows outside the capitals keep the end colours: row 0 gives -1, held to 0,
                    // and row 19 gives 8, held to 6.
                    band = band < 0 ? 0 : band > 6 ? 6 : band;
                    sf::Color c = ramp[band];
                    // The upper-left edge of each stroke catches the light.
                    if (!glyph.at(x, y - 1) && band > 1)
                        c = mix(c, palette::goldPale, 0.6);
                    image.setPixel(px, py, c);
                } else if (rim.at(x, y)) {
                    image.setPixel(px, py, palette::ink);
                } else if (rim.at(x - 1, y - 1) || glyph.at(x - 1, y - 1)) {
                    // The letter and its rim are tested first, so the half-transparent shadow
                    // shows only where neither covers the pixel. Both cast it, one pixel right and
                    // down.
                    image.setPixel(px, py, sf::Color(12, 8, 26, 150));
                }
            }
    }
    return image;
}

// The font's copyright notice and licence, up to the packaging notes.
bool writeLicence(const std::string& dir) {
    std::ifstream in(LICENCE_SOURCE);
    if (!in)
        return false;
    std::ostringstream text;
    text << "The bitmap fonts default_font.png and large_font.png are drawn from\n"
            "Terminus Font (ter-u12n and ter-u20b), converted by tools/assets.\n\n";
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        // Skips the packaging header; the line that opens the licence is itself kept.
        if (!started && line.rfind("Terminus Font is licensed", 0) != 0)
            continue;
        started = true;
        if (line.rfind("=====", 0) == 0)
            break;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text << line << "\n";
    }
    // Checked before the output is opened, so a notice without the expected opening line leaves an
    // existing licence file as it was.
    if (!started)
        return false;
    std::ofstream out(dir + "/FONT-LICENSE.txt", std::ios::binary);
    out << text.str();
    return static_cast<bool>(out);
}

}  // namespace

bool loadTerminus(const std::string& pcfPath, int cellWidth, int cellHeight, BdfFont& font) {
    std::string bdf;
    if (!convertToBdf(pcfPath, bdf)) {
        std::cerr << "pcf2bdf failed on " << pcfPath << "\n";
        return false;
    }
    // Set before parsing, which checks the font against these sizes and makes each mask this
    // large.
    font.cellWidth = cellWidth;
    font.cellHeight = cellHeight;
    if (!parseBdf(bdf, font))
        return false;
    // Lets the picture functions look up each character without a check of their own.
    for (char c : GLYPHS)
        if (!font.glyphs.count(static_cast<unsigned char>(c))) {
            std::cerr << "font lacks '" << c << "'\n";
            return false;
        }
    return true;
}

// Both fonts are loaded before anything is written, so a font that fails leaves the folder
// untouched. The licence comes last, once both pictures are saved.
bool writeFonts(const std::string& dir) {
    BdfFont small, large;
    if (!loadTerminus(TERMINUS_NORMAL_12, 6, 12, small))
        return false;
    if (!loadTerminus(TERMINUS_BOLD_20, 10, 20, large))
        return false;
    return smallFontPicture(small).saveToFile(dir + "/default_font.png") &&
           largeFontPicture(large).saveToFile(dir + "/large_font.png") && writeLicence(dir);
}
