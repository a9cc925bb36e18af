#pragma once

#include <map>
#include <string>

#include "Pixels.h"

// A bitmap font read from BDF text: the cell box and each glyph placed in it.
struct BdfFont {
    int cellWidth = 0;
    int cellHeight = 0;
    std::map<int, Mask> glyphs;  // by character code, each a full cell
};

// Terminus, converted from the installed PCF with pcf2bdf. False when the
// conversion fails, the cell is not the expected size or a glyph leaves it.
bool loadTerminus(const std::string& pcfPath, int cellWidth, int cellHeight, BdfFont& font);

inline const char* const TERMINUS_NORMAL_12 =
    "/usr/share/fonts/X11/misc/ter-u12n_iso-8859-1.pcf.gz";
inline const char* const TERMINUS_BOLD_20 = "/usr/share/fonts/X11/misc/ter-u20b_iso-8859-1.pcf.gz";

bool writeFonts(const std::string& dir);
