#pragma once

namespace sf {
class RenderWindow;
}
class Game;

// Something that plays over fixed updates and then may finish.
class Animation {
public:
    // Called by the owner (or deleteIfFinished); owners delete through this base.
    virtual ~Animation() = default;

    // Called per fixed step by the owner; unless finished, advances by Game::step, may finish.
    virtual void update(Game& game) = 0;

    // Called once per frame by the owner; draws only, and nothing once finished.
    virtual void draw(sf::RenderWindow& window) = 0;

    bool finished = false;
};

// Deletes a finished animation and returns true; leaves any other alone.
bool deleteIfFinished(Animation* animation);
