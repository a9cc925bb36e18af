#pragma once

#include "gameplay/BoardGeometry.h"

// Where the play screen's numbers stand around the board, in logical pixels.
// The asset generator draws the play background's plates behind them.
namespace hudLayout {

// The score's left edge and the level text's (or the practice label's) right
// edge, both on the top line.
const int SCORE_LEFT = 60;
const int LEVEL_RIGHT = 260;
const int TOP_LINE = 5;
// The multiplier's right edge and top, left of the board.
const int MULTIPLIER_RIGHT = 50;
const int MULTIPLIER_TOP = 32;
// The progress counter, right of the board, climbs from beside the board's
// bottom (the whole quota left) to its top; its middle, half a large glyph
// below its top, stays on the board's height that it stands for.
const int COUNTER_LEFT = boardGeometry::RIGHT + 8;
const int COUNTER_LIFT = 10;
// The scramble button stands right of the board, its bottom level with the board's.
const int SCRAMBLE_LEFT = boardGeometry::RIGHT + 11;

}  // namespace hudLayout
