#include <SFML/Graphics/Rect.hpp>
#include <cstdlib>

#include "gameplay/BoardGeometry.h"
#include "gameplay/PlayState.h"

using namespace boardGeometry;

namespace {

// Share of the remaining distance a sprite covers per second while settling.
const float SETTLE_RATE = 6.0f;

sf::Vector2f cellPosition(int column, int row) {
    return sf::Vector2f(static_cast<float>(PITCH * column), static_cast<float>(PITCH * row));
}

// Within a pixel of the target (the difference truncated toward zero is 0)
// the coordinate is put exactly on it.
float snapped(float position, float target) {
    return static_cast<int>(target - position) == 0 ? target : position;
}

}  // namespace

void PlayState::setTile(int column, int row, std::int32_t kind) {
    board[column + COLUMNS * row] = kind;
    if (kind != -1) {
        tileSprite(column, row)
            .setTextureRect(sf::IntRect(TILE_SIZE * kind, 0, TILE_SIZE, TILE_SIZE));
    }
}

std::int32_t PlayState::cell(int column, int row) const {
    return board[column + COLUMNS * row];
}

void PlayState::clearCell(int column, int row) {
    board[column + COLUMNS * row] = -1;
}

sf::Sprite& PlayState::tileSprite(int column, int row) {
    return tiles[column + COLUMNS * row];
}

void PlayState::dealBoard(float lift) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            sf::Sprite& sprite = tileSprite(c, r);
            sprite.setTexture(tileTexture);
            const sf::Vector2f target = cellPosition(c, r);
            sprite.setPosition(target.x, target.y - lift);
            setTile(c, r, std::rand() % 7);
        }
    }
}

void PlayState::settlePass(float step) {
    settling = false;
    // Empty cells' sprites move as well; they are simply not drawn.
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        sf::Sprite& sprite = tiles[i];
        const sf::Vector2f target = cellPosition(i % COLUMNS, i / COLUMNS);
        const sf::Vector2f p = sprite.getPosition();
        sprite.setPosition(snapped(p.x, target.x), snapped(p.y, target.y));
        const sf::Vector2f q = sprite.getPosition();
        if (q != target) {
            sprite.move((target.x - q.x) * SETTLE_RATE * step,
                        (target.y - q.y) * SETTLE_RATE * step);
            settling = true;
        }
    }
}

void PlayState::applyGravity() {
    bool moved = true;
    while (moved) {
        moved = false;
        // Bottom up, so a whole column above a hole sinks one row per pass.
        for (int r = ROWS - 1; r >= 1; --r) {
            for (int c = 0; c < COLUMNS; ++c) {
                if (cell(c, r) != -1) {
                    continue;
                }
                const std::int32_t above = cell(c, r - 1);
                setTile(c, r, above);
                // The sprite stays where the tile was, so the settle passes show the fall.
                tileSprite(c, r).setPosition(tileSprite(c, r - 1).getPosition());
                clearCell(c, r - 1);
                moved = moved || above != -1;
            }
        }
    }
}

bool PlayState::refill() {
    bool placed = false;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (cell(c, r) != -1) {
                continue;
            }
            setTile(c, r, std::rand() % 7);
            // k counts the holes from here down, so the new tiles of a column
            // stand stacked right above the board in their final order.
            int k = r + 1;
            if (k <= ROWS - 2 && cell(c, k) == -1) {
                while (k < ROWS - 1 && cell(c, k) == -1) {
                    ++k;
                }
            }
            tileSprite(c, r).setPosition(cellPosition(c, r - k));
            placed = true;
        }
    }
    return placed;
}

void PlayState::drawBoardIntoCanvas() {
    canvas.clear(sf::Color(0, 0, 0, 0));
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        if (board[i] != -1) {
            canvas.draw(tiles[i]);
        }
    }
    canvas.display();
}
