#pragma once

#include <SFML/System/Vector2.hpp>

#include "gameplay/BoardGeometry.h"

// Where a player points to grab the tile of cell (column, row): its middle on
// screen. Tests that check where things are drawn state those places as
// numbers of their own; this only aims the pointer.
inline sf::Vector2f cellCentre(int column, int row) {
    return {static_cast<float>(boardGeometry::cellCentreX(column)),
            static_cast<float>(boardGeometry::cellCentreY(row))};
}
