#pragma once

// Where the board's cells are: in the canvas that the tiles are drawn into,
// and where that canvas shows on the 320x240 screen.
namespace boardGeometry {

const int COLUMNS = 8;
const int ROWS = 8;
// Canvas pixels from one cell to the next; the 24-pixel tiles leave a
// one-pixel gap between neighbours.
const int PITCH = 25;
const int TILE_SIZE = 24;
// The visible 200x200 part of the canvas, on screen.
const int SIZE = PITCH * COLUMNS;
const int LEFT = 60;
const int TOP = 30;
const int RIGHT = LEFT + SIZE;
const int BOTTOM = TOP + SIZE;
// The middle of the board on screen.
const int CENTRE_X = LEFT + SIZE / 2;
const int CENTRE_Y = TOP + SIZE / 2;
// The canvas position of the last cell of a line: a slid line stops once its
// grabbed tile passes it.
const int LAST_CELL = PITCH * (COLUMNS - 1);
// The selection frame is centred on its tile and this much wider on each side.
const int FRAME_MARGIN = 2;

// The middle of cell (column, row) on screen, where its points pop up.
constexpr int cellCentreX(int column) {
    return LEFT + PITCH * column + TILE_SIZE / 2;
}
constexpr int cellCentreY(int row) {
    return TOP + PITCH * row + TILE_SIZE / 2;
}

}  // namespace boardGeometry
