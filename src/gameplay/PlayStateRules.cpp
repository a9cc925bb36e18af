// The drag-and-slide rules: grabbing a tile, sliding its line, finding and
// scoring groups, and stopping at the board's edge.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Game.h"
#include "gameplay/BoardGeometry.h"
#include "gameplay/HudLayout.h"
#include "gameplay/PlayState.h"
#include "gfx/TextAlign.h"
#include "play/PlayScene.h"
#include "scene/Controls.h"

using namespace boardGeometry;
using namespace hudLayout;

namespace {

const float BOARD_LEFT = static_cast<float>(LEFT);
const float BOARD_TOP = static_cast<float>(TOP);
const float BOARD_RIGHT = static_cast<float>(RIGHT);
const float BOARD_BOTTOM = static_cast<float>(BOTTOM);
const int LOCK_THRESHOLD = 2;
const float MAX_OFFSET = 80.0f;
const float VELOCITY_FACTOR = -2.0f;
const float LOWER_LIMIT = 1.0f;
const float UPPER_LIMIT = static_cast<float>(LAST_CELL);
const int BASE_POINTS = 5;

bool onBoard(sf::Vector2f p) {
    return p.x > BOARD_LEFT && p.x < BOARD_RIGHT && p.y > BOARD_TOP && p.y < BOARD_BOTTOM;
}

// The board is square, so one test serves columns and rows.
static_assert(COLUMNS == ROWS, "inBoard checks columns and rows alike");
bool inBoard(int index) {
    return index >= 0 && index < COLUMNS;
}

int columnAt(float x) {
    return static_cast<int>((x - BOARD_LEFT) / PITCH);
}

int rowAt(float y) {
    return static_cast<int>((y - BOARD_TOP) / PITCH);
}

// Within two pixels of a cell other than `own`, the cell's index goes to
// `entered`. C++'s % keeps the dividend's sign, so above the board every
// position counts as aligned; the caller must bounds-check `entered`.
bool alignedElsewhere(float position, int own, int& entered) {
    entered = static_cast<int>(position / PITCH);
    return entered != own && static_cast<int>(position) % PITCH <= 1;
}

}  // namespace

void PlayState::pointerStep(Game& game) {
    if (!game.leftButtonHeld() || !game.controls->enabled) {
        endDrag();
        return;
    }
    sf::Vector2f p = game.pointer();
    if (!dragging) {
        dragStart = p;
        if (onBoard(p)) {
            beginDrag(p);
        }
    } else {
        dragOffset = dragStart - p;
        if (!axisLocked) {
            lockAxis();
        }
        dragOffset.x *= axisFactor.x;
        dragOffset.y *= axisFactor.y;
        clampOffset();
    }
    // The frame keeps its rhythm while the button is held, grabbed tile or not.
    selection.update(game);
    if (dragging) {
        slide(game);
    }
}

void PlayState::beginDrag(sf::Vector2f p) {
    axisLocked = false;
    dragOffset = {0.0f, 0.0f};
    axisFactor = {0.0f, 0.0f};
    dragging = true;
    int c = columnAt(p.x);
    int r = rowAt(p.y);
    selection.sprite.setPosition(static_cast<float>(LEFT + PITCH * c - FRAME_MARGIN),
                                 static_cast<float>(TOP + PITCH * r - FRAME_MARGIN));
    selection.visible = true;
}

void PlayState::endDrag() {
    settling = true;
    dragging = false;
    selection.visible = false;
}

void PlayState::lockAxis() {
    int ax = static_cast<int>(std::fabs(dragOffset.x));
    int ay = static_cast<int>(std::fabs(dragOffset.y));
    if (ax > LOCK_THRESHOLD) {
        // A pull as far across as along goes vertical.
        axisFactor = ax > ay ? sf::Vector2f(1.0f, 0.0f) : sf::Vector2f(0.0f, 1.0f);
        axisLocked = true;
    } else if (ay > LOCK_THRESHOLD) {
        axisFactor = {0.0f, 1.0f};
        axisLocked = true;
    }
}

void PlayState::clampOffset() {
    dragOffset.x = std::max(-MAX_OFFSET, std::min(MAX_OFFSET, dragOffset.x));
    dragOffset.y = std::max(-MAX_OFFSET, std::min(MAX_OFFSET, dragOffset.y));
}

void PlayState::slide(Game& game) {
    if (dragOffset.x == 0.0f && dragOffset.y == 0.0f) {
        return;
    }
    int c0 = columnAt(dragStart.x);
    int r0 = rowAt(dragStart.y);
    sf::Vector2f d = VELOCITY_FACTOR * dragOffset * game.step;
    selection.sprite.move(d);
    sf::Vector2f q = tileSprite(c0, r0).getPosition();
    Group group = findGroup(c0, r0, q);
    if (atLimit(q)) {
        endDrag();
        game.playSound(0, game.limitBuffer);
        if (group.size >= 3) {
            clearGroup(game, group);
        }
        return;
    }
    if (group.size >= 3) {
        clearGroup(game, group);
        return;
    }
    moveLine(c0, r0, d);
}

PlayState::Group PlayState::findGroup(int c0, int r0, sf::Vector2f q) const {
    Group group;
    group.cells[0] = {c0, r0};
    group.size = 1;
    std::int32_t kind = cell(c0, r0);
    int entered = 0;
    // A line pulled while the board still stands above its cells (a click that
    // started the game is still held) reports rows far outside the board: no
    // group there.
    if (axisFactor.y != 0.0f) {
        if (alignedElsewhere(q.y, r0, entered) && inBoard(entered)) {
            extendGroup(group, c0, entered, -1, 0, kind);
            extendGroup(group, c0, entered, 1, 0, kind);
        }
    } else if (axisFactor.x != 0.0f) {
        if (alignedElsewhere(q.x, c0, entered) && inBoard(entered)) {
            extendGroup(group, entered, r0, 0, -1, kind);
            extendGroup(group, entered, r0, 0, 1, kind);
        }
    }
    return group;
}

void PlayState::extendGroup(Group& group, int c, int r, int dc, int dr, std::int32_t kind) const {
    for (c += dc, r += dr; inBoard(c) && inBoard(r) && cell(c, r) == kind; c += dc, r += dr) {
        group.cells[group.size++] = {c, r};
    }
}

bool PlayState::atLimit(sf::Vector2f q) const {
    float offset = axisFactor.y != 0.0f ? dragOffset.y : dragOffset.x;
    float position = axisFactor.y != 0.0f ? q.y : q.x;
    return (offset < 0.0f && position > UPPER_LIMIT) || (offset > 0.0f && position < LOWER_LIMIT);
}

void PlayState::moveLine(int c0, int r0, sf::Vector2f d) {
    for (int i = 0; i < COLUMNS; ++i) {
        if (axisFactor.y != 0.0f) {
            tileSprite(c0, i).move(d);
        } else {
            tileSprite(i, r0).move(d);
        }
    }
}

void PlayState::clearGroup(Game& game, const Group& group) {
    int n = group.size;
    int base = BASE_POINTS * multiplier;
    int points = base;
    for (int i = 1; i <= n; ++i) {
        const sf::Vector2i& g = group.cells[i - 1];
        score += points;
        floatText(scene->defaultFont, cellCentreX(g.x), cellCentreY(g.y), std::to_string(points),
                  TextAlign::Center, POPUP_TIME);
        clearCell(g.x, g.y);
        // From the fourth tile on, each scores the one before plus its place times base.
        if (i < n && i + 1 > 3) {
            points += base * (i + 1);
        }
    }
    if (n >= lastGroup) {
        multiplier += n - lastGroup;
    } else {
        if (multiplier > 1) {
            floatText(scene->largeFont, MULTIPLIER_RIGHT, MULTIPLIER_TOP,
                      "x" + std::to_string(multiplier), TextAlign::Right, POPUP_TIME);
        }
        multiplier = 1;
    }
    lastGroup = n;
    progressStep(game, n);  // nothing in practice
    checkPending = true;
    endDrag();
    game.playSound(0, game.scoreBuffer);
    refreshTexts();
}
