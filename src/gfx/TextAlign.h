#pragma once

// Where a text's x argument sits: its left edge, its right edge or its middle.
// Passed as a plain integer; any other value lays out as Left.
struct TextAlign {
    enum Value : int { Left = 0, Right = 1, Center = 2 };
};
