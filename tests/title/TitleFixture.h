#pragma once

#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "gfx/BMPText.h"
#include "gfx/GlyphMap.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"
#include "title/MenuScene.h"

namespace title_test {

// Colours of the stand-in pictures, chosen so that each layer can be told apart.
const sf::Color BACKDROP(20, 40, 200);
const sf::Color TITLE(200, 20, 20);
const sf::Color HIGHLIGHT(255, 231, 55);
const unsigned STAND_IN_TITLE_WIDTH = 201;  // odd, so the halving shows
const unsigned STAND_IN_TITLE_HEIGHT = 40;

inline bool repoArtPresent() {
    const std::filesystem::path data = std::filesystem::path(BRIMVEX_SOURCE_DIR) / "data";
    return std::filesystem::exists(data / "background.png") &&
           std::filesystem::exists(data / "title.png") &&
           std::filesystem::exists(data / "default_font.png");
}

inline bool saveSolid(const std::string& path, unsigned width, unsigned height, sf::Color colour) {
    sf::Image image;
    image.create(width, height, colour);
    return image.saveToFile(path);
}

// One 6x12 cell per glyph; every cell has ink in columns 1-4 of rows 2-9 and is
// transparent elsewhere, so a glyph's left column never shows.
inline bool saveStandInFont(const std::string& path) {
    sf::Image image;
    image.create(468, 12, sf::Color::Transparent);
    for (unsigned x = 0; x < 468; ++x) {
        for (unsigned y = 2; y <= 9; ++y) {
            if (x % 6 >= 1 && x % 6 <= 4) {
                image.setPixel(x, y, sf::Color::White);
            }
        }
    }
    return image.saveToFile(path);
}

// A scratch working directory (so nothing lands in the repo) whose data/ is
// the repo's art when it exists, else small stand-in pictures of the right sizes.
class TitleArt {
public:
    explicit TitleArt(bool standIns)
        : standIns(standIns || !repoArtPresent()), dir(!this->standIns) {
        if (this->standIns) {
            std::filesystem::create_directory("data");
            EXPECT_TRUE(saveSolid("data/background.png", 16, 16, BACKDROP));
            EXPECT_TRUE(
                saveSolid("data/title.png", STAND_IN_TITLE_WIDTH, STAND_IN_TITLE_HEIGHT, TITLE));
            EXPECT_TRUE(saveStandInFont("data/default_font.png"));
        }
    }

    const bool standIns;
    ScratchDir dir;
};

// The characters a text shows, read back from its glyph cells.
inline std::string shownText(const BMPText& text) {
    std::string shown;
    for (const sf::Sprite* sprite : text.sprites) {
        shown += GLYPH_MAP[sprite->getTextureRect().left / 6];
    }
    return shown;
}

inline float leftEdge(const BMPText& text) {
    return text.sprites.front()->getPosition().x;
}
inline float topEdge(const BMPText& text) {
    return text.sprites.front()->getPosition().y;
}
inline sf::Color colourOf(const BMPText& text) {
    return text.sprites.front()->getColor();
}

// A title scene driven update by update with scripted input and recorded sounds.
class TitleTest : public ::testing::Test {
protected:
    explicit TitleTest(bool standIns = false) : art(standIns) {}

    void SetUp() override { ASSERT_TRUE(scene->init(t.game)); }

    // Lets the entry state hand over with nothing held, so the latch is clear
    // and the menu reacts from the next update on.
    void startMenu() {
        t.input->releaseAll();
        update();
        ASSERT_EQ(scene->state, &scene->mainState);
        ASSERT_FALSE(scene->latch);
    }

    // A fresh title scene in place of the current one.
    void restart() {
        scene = std::make_unique<MenuScene>();
        ASSERT_TRUE(scene->init(t.game));
        startMenu();
    }

    void update() { scene->update(t.game); }

    // Holds the key for one update, then lets everything go for one more so
    // that the latch clears.
    void tap(sf::Keyboard::Key key) {
        t.input->press(key);
        update();
        t.input->releaseAll();
        update();
    }

    void pointAt(float x, float y) { t.input->position = {x, y}; }

    // Everything heard since the last call.
    Sounds heard() { return t.sounds.take(); }
    MainState& menu() { return scene->mainState; }

    TitleArt art;
    TestGame t;
    std::unique_ptr<MenuScene> scene = std::make_unique<MenuScene>();
};

}  // namespace title_test
