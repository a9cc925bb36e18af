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

}  // namespace boardGeometry
