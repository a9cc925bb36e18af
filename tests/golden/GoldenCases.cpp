#include "golden/GoldenCases.h"

#include <string>

#include "gameplay/PlayState.h"
#include "golden/GoldenGame.h"
#include "support/BoardPoints.h"

namespace {

const unsigned SEED = 7;

// The boards below stand one row a line, top row first.
// clang-format off

// No line of this board makes a group wherever it is pulled: the kind
// (3 * column + row) % 7 never repeats on both sides of a cell it enters.
const std::vector<std::string> NO_GROUPS = {
    "03625140",
    "14036251",
    "25140362",
    "36251403",
    "40362514",
    "51403625",
    "62514036",
    "03625140",
};

// The same board with three more of the kind at column 3, row 3 in column 4
// (rows 2, 4 and 5): pulling that tile one cell right makes a group of four.
const std::vector<std::string> GROUP_OF_FOUR_RIGHT = {
    "03625140",
    "14036251",
    "25145362",
    "36251403",
    "40365514",
    "51405625",
    "62514036",
    "03625140",
};

// The same board with three more of that kind in column 2 (rows 1, 2 and 4):
// pulling the tile one cell left makes a group of four.
const std::vector<std::string> GROUP_OF_FOUR_LEFT = {
    "03625140",
    "14536251",
    "25540362",
    "36251403",
    "40562514",
    "51403625",
    "62514036",
    "03625140",
};

// clang-format on

// The title's "Credits" entry, from its first pixel row down.
const float CREDITS_Y = 100.0f + 3.0f * 14.0f;

// The pause menu's "Resume" entry, from its first pixel row down.
const float RESUME_Y = 120.0f;

// The scramble button's middle.
const float SCRAMBLE_X = 295.0f;
const float SCRAMBLE_Y = 210.0f;

sf::Image titleKeys() {
    GoldenGame g;
    g.startTitle();
    g.run(3);
    g.tap(sf::Keyboard::Down);
    g.tap(sf::Keyboard::Down);
    g.run(20);
    return g.capture();
}

sf::Image titlePointer() {
    GoldenGame g;
    g.startTitle();
    g.run(3);
    g.tap(sf::Keyboard::Down);
    g.pointAt(150.0f, CREDITS_Y + 5.0f);
    g.run(20);
    return g.capture();
}

// The pointer lands on "Credits" in the same update as Down is pressed: the
// pointer picks first, then the key moves on from there.
sf::Image titlePointerAndKey() {
    GoldenGame g;
    g.startTitle();
    g.run(3);
    g.pointAt(150.0f, CREDITS_Y + 5.0f);
    g.input.press(sf::Keyboard::Down);
    g.run(1);
    g.input.release(sf::Keyboard::Down);
    g.run(20);
    return g.capture();
}

sf::Image credits() {
    GoldenGame g;
    g.startTitle();
    g.run(3);
    for (int i = 0; i < 3; ++i) {
        g.tap(sf::Keyboard::Down);
    }
    g.tap(sf::Keyboard::Return);
    g.run(20);
    return g.capture();
}

sf::Image pauseMenu() {
    GoldenGame g;
    g.startPlay(false, SEED);
    g.input.press(sf::Keyboard::Escape);
    g.run(1);
    g.input.releaseAll();
    g.run(2);
    g.tap(sf::Keyboard::Down);
    // The pointer lands on "Resume" in the same update as Down is pressed
    // again: the pointer picks first, then the key moves back down.
    g.pointAt(160.0f, RESUME_Y + 5.0f);
    g.input.press(sf::Keyboard::Down);
    g.run(1);
    g.input.releaseAll();
    g.run(30);
    return g.capture();
}

sf::Image boardAtRest() {
    GoldenGame g;
    g.startPlay(false, SEED);
    return g.capture();
}

// Grabs the tile at column 3, row 3 and pulls it (dx, dy) away: the line
// follows at a pixel an update, and is caught after `updates` of them.
sf::Image midSlide(float dx, float dy, int updates) {
    GoldenGame g;
    g.startPlay(false, SEED);
    g.setBoard(NO_GROUPS);
    const sf::Vector2f grab = cellCentre(3, 3);
    g.pointAt(grab.x, grab.y);
    g.holdButton(true);
    g.run(1);
    g.pointAt(grab.x + dx, grab.y + dy);
    g.run(updates);
    return g.capture();
}

sf::Image slideLeft() {
    return midSlide(-40.0f, 0.0f, 18);
}
sf::Image slideRight() {
    return midSlide(40.0f, 0.0f, 18);
}
sf::Image slideUp() {
    return midSlide(0.0f, -40.0f, 18);
}
sf::Image slideDown() {
    return midSlide(0.0f, 40.0f, 18);
}

// Pulls the tile at column 3, row 3 sideways by `dx` until it enters the next
// column and the group of four there clears; returns with the button let go.
void clearGroupOfFour(GoldenGame& g, const std::vector<std::string>& board, float dx) {
    g.setBoard(board);
    const sf::Vector2f grab = cellCentre(3, 3);
    g.pointAt(grab.x, grab.y);
    g.holdButton(true);
    g.run(1);
    g.pointAt(grab.x + dx, grab.y);
    // A pixel an update: the tile is in the next column after some 25 of them.
    for (int i = 0; i < 40 && g.play().score == 0; ++i) {
        g.run(1);
    }
    g.holdButton(false);
}

sf::Image clearWithPoints() {
    GoldenGame g;
    g.startPlay(false, SEED);
    clearGroupOfFour(g, GROUP_OF_FOUR_RIGHT, 40.0f);
    g.run(12);
    return g.capture();
}

sf::Image fallAfterClear() {
    GoldenGame g;
    g.startPlay(false, SEED);
    clearGroupOfFour(g, GROUP_OF_FOUR_RIGHT, 40.0f);
    // The row glides back first; the fall starts once every tile is home.
    g.run(52);
    return g.capture();
}

sf::Image levelUp() {
    GoldenGame g;
    g.startPlay(false, SEED);
    PlayState& play = g.play();
    play.remaining = 5;
    play.refreshTexts();
    // Pulled left, where the other clears pull right.
    clearGroupOfFour(g, GROUP_OF_FOUR_LEFT, -40.0f);
    g.run(30);
    return g.capture();
}

sf::Image practiceAtRest() {
    GoldenGame g;
    g.startPlay(true, SEED);
    g.pointAt(SCRAMBLE_X, SCRAMBLE_Y);
    g.run(2);
    g.pointAt(20.0f, 120.0f);
    g.run(2);
    return g.capture();
}

sf::Image practiceHover() {
    GoldenGame g;
    g.startPlay(true, SEED);
    g.pointAt(SCRAMBLE_X, SCRAMBLE_Y);
    g.run(2);
    return g.capture();
}

sf::Image practiceScrambled() {
    GoldenGame g;
    g.startPlay(true, SEED);
    g.pointAt(SCRAMBLE_X, SCRAMBLE_Y);
    g.run(2);
    g.holdButton(true);
    g.run(1);
    g.holdButton(false);
    g.run(15);
    return g.capture();
}

}  // namespace

const std::vector<GoldenCase>& goldenCases() {
    static const std::vector<GoldenCase> cases = {
        {"title_keys", "the title, \"Window Mode\" highlighted after Down twice", titleKeys},
        {"title_pointer", "the title, \"Credits\" highlighted by the pointer after Down once",
         titlePointer},
        {"title_pointer_and_key",
         "the title, \"Exit\" highlighted: the pointer on \"Credits\" and Down in one update",
         titlePointerAndKey},
        {"credits", "the credits page over the backdrop and the title picture", credits},
        {"pause_menu",
         "the pause menu, \"Quit\" highlighted: Down, then the pointer on \"Resume\" and Down "
         "in one update",
         pauseMenu},
        {"board_at_rest", "a new game's board at rest, score, level and quota", boardAtRest},
        {"slide_left", "row 3 pulled left: its left tile cut at the edge, a gap at the right end",
         slideLeft},
        {"slide_right", "row 3 pulled right: a gap at the left end, its right tile cut at the edge",
         slideRight},
        {"slide_up", "column 3 pulled up: its top tile cut at the edge, a gap at the bottom",
         slideUp},
        {"slide_down", "column 3 pulled down: a gap at the top, its bottom tile cut at the edge",
         slideDown},
        {"clear_points", "a group of four cleared: points floating up, x2 multiplier, score 40",
         clearWithPoints},
        {"fall_after_clear", "tiles falling into the gaps, new ones dropping in", fallAfterClear},
        {"level_up", "\"LEVEL UP!\" after a group of four pulled left meets the quota, level 02",
         levelUp},
        {"practice_normal", "practice, the scramble button in its normal tint", practiceAtRest},
        {"practice_hover", "practice, the scramble button tinted under the pointer", practiceHover},
        {"practice_scrambled", "practice right after a scramble: dark button, \"Scrambled!\"",
         practiceScrambled},
    };
    return cases;
}
