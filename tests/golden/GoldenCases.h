#pragma once

#include <SFML/Graphics/Image.hpp>
#include <vector>

// One scripted moment of the game and what it must show. `render` plays it in
// a window of its own and returns the frame as the player sees it.
struct GoldenCase {
    const char* name;
    const char* shows;
    sf::Image (*render)();
};

// Every case, in the order the screens come up in a game.
const std::vector<GoldenCase>& goldenCases();
