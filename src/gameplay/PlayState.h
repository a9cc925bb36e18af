#pragma once

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/AnimatedSprite.h"
#include "scene/State.h"

class Animation;
class BMPFont;
class BMPText;
class PlayScene;

// The game itself: the 8x8 board and its motion, the drag-and-slide rules,
// scoring, levels, practice mode and the heads-up texts.
class PlayState : public State {
public:
    PlayState() = default;
    // Runs with the scene's destruction; deletes the texts and the animations still listed.
    ~PlayState() override;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // Progress units that level L asks for, per level: L times this.
    static constexpr std::int32_t QUOTA_PER_LEVEL = 25;
    // Seconds a points, lost-multiplier or "Scrambled!" pop-up floats.
    static constexpr float POPUP_TIME = 0.8f;

    // Loads the pictures, makes the canvas and deals the board; false when any of them fails.
    bool init(PlayScene* scene, Game& game);

    // Called once per fixed step while play is current; moves the board, plays and scores.
    void update(Game& game) override;

    // Called once per frame while play is current; draws the board, texts and pop-ups only.
    void draw(sf::RenderWindow& window) override;

    void setTile(int column, int row, std::int32_t kind);
    std::int32_t cell(int column, int row) const;
    void clearCell(int column, int row);
    sf::Sprite& tileSprite(int column, int row);

    void startLevel();
    void refreshTexts();

    // -- board motion (PlayStateBoard.cpp) --
    // One settle pass: every sprite moves 7.5 % of the way to its cell, snapping within a pixel.
    void settlePass(float step);
    // Drops tiles into the holes below them until nothing moves.
    void applyGravity();
    // Fills the empty cells with new tiles stacked above the board; true if any was placed.
    bool refill();
    // Gives every cell a new random tile whose sprite stands `lift` pixels above the cell.
    void dealBoard(float lift);
    // Redraws every non-empty cell's tile into the transparent canvas.
    void drawBoardIntoCanvas();

    // -- play rules (PlayStateRules.cpp) --
    void pointerStep(Game& game);
    void slide(Game& game);

private:
    // The grabbed tile's cell first, then the like tiles beside the cell it enters.
    struct Group {
        std::array<sf::Vector2i, 8> cells;
        int size = 0;
    };

    void beginDrag(sf::Vector2f p);
    // Lets go of the line: the settle passes bring it back to its cells.
    void endDrag();
    void lockAxis();
    void clampOffset();
    Group findGroup(int c0, int r0, sf::Vector2f q) const;
    // Appends the cells from (c, r) one (dc, dr) step at a time while they hold kind.
    void extendGroup(Group& group, int c, int r, int dc, int dr, std::int32_t kind) const;
    bool atLimit(sf::Vector2f q) const;
    void moveLine(int c0, int r0, sf::Vector2f d);
    void clearGroup(Game& game, const Group& group);

public:
    // -- end of play rules --

    // -- levels, practice and scramble (PlayStateLevels.cpp) --
    bool setUpScrambleButton();
    void progressStep(Game& game, int groupSize);
    void scrambleStep(Game& game);

    // -- texts (PlayStateTexts.cpp) --
    // The number in a printf format of one int conversion, such as "%06i" or "x%i".
    static std::string formatted(const char* format, int value);
    void createPracticeLabel();
    // Adds a floating text of the given font to the animation list.
    void floatText(const BMPFont& font, int x, int y, const std::string& text, int align,
                   float duration);
    void stepAnimations(Game& game);

    PlayScene* scene = nullptr;
    sf::Texture backgroundTexture;
    sf::Sprite backgroundSprite;
    sf::RenderTexture canvas;
    sf::Texture tileTexture;
    std::array<sf::Sprite, 64> tiles;
    std::array<std::int32_t, 64> board{};
    sf::Sprite boardSprite;
    sf::Vector2f dragStart;
    sf::Vector2f dragOffset;
    sf::Vector2f axisFactor;
    bool axisLocked = false;
    bool dragging = false;
    bool settling = false;
    bool checkPending = false;
    sf::Texture selectionTexture;
    AnimatedSprite selection;
    std::vector<Animation*> animations;
    bool practice = false;
    BMPText* levelText = nullptr;
    BMPText* scoreText = nullptr;
    BMPText* multiplierText = nullptr;
    std::int32_t score = 0;
    std::int32_t multiplier = 0;
    std::int32_t lastGroup = 0;
    std::int32_t level = 0;
    std::int32_t remaining = 0;
    BMPText* remainingText = nullptr;
    sf::Texture scrambleTexture;
    sf::Sprite scrambleSprite;
    bool scrambleHover = false;
    float scrambleCooldown = 0.0f;
};
