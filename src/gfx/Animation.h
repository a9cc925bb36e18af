#pragma once

namespace sf {
class RenderWindow;
}
class Game;

// Something that plays over fixed updates and then may finish.
class Animation {
public:
    virtual ~Animation() = default;

    // Called once per fixed step by the owner; advances by Game::step and may
    // set `finished`. Does nothing once finished.
    virtual void update(Game& game) = 0;

    // Called once per frame by the owner; draws only, and nothing once finished.
    virtual void draw(sf::RenderWindow& window) = 0;

    bool finished = false;
};

// Deletes a finished animation and returns true; leaves any other alone.
bool deleteIfFinished(Animation* animation);
