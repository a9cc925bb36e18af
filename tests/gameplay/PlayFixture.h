#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <SFML/Graphics/Image.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gameplay/PlayState.h"
#include "gfx/AnimatedText.h"
#include "gfx/BMPText.h"
#include "gfx/GlyphMap.h"
#include "play/PlayScene.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"

// A picture the play scene loads, with the size the game's own file has.
struct PlayPicture {
    const char* name;
    unsigned width;
    unsigned height;
};

inline const std::vector<PlayPicture>& playPictures() {
    static const std::vector<PlayPicture> pictures = {
        {"default_font.png", 468, 12}, {"large_font.png", 780, 20}, {"play_bg.png", 320, 240},
        {"tiles.png", 168, 24},        {"sel_tile.png", 112, 28},   {"scramble.png", 48, 40},
        {"background.png", 40, 40},
    };
    return pictures;
}

// The colour of tile kind k in the stand-in tile strip: opaque and distinct.
inline sf::Color standInTileColour(int kind) {
    return sf::Color(static_cast<sf::Uint8>(40 + 30 * kind),
                     static_cast<sf::Uint8>(200 - 25 * kind),
                     static_cast<sf::Uint8>(90 + 20 * kind), 255);
}

// Writes opaque stand-ins of every play picture into dir/data. Tile kind k is
// a solid square of standInTileColour(k).
inline void writePlayStandIns(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "data");
    for (const PlayPicture& picture : playPictures()) {
        sf::Image image;
        image.create(picture.width, picture.height, sf::Color(90, 90, 120, 255));
        if (std::string(picture.name) == "tiles.png") {
            for (unsigned y = 0; y < picture.height; ++y) {
                for (unsigned x = 0; x < picture.width; ++x) {
                    image.setPixel(x, y, standInTileColour(static_cast<int>(x / 24)));
                }
            }
        }
        image.saveToFile((dir / "data" / picture.name).string());
    }
}

// True when the repo's data/ holds every picture the play scene needs.
inline bool repoHasPlayPictures() {
    const std::filesystem::path data = std::filesystem::path(BRIMVEX_SOURCE_DIR) / "data";
    for (const PlayPicture& picture : playPictures()) {
        if (!std::filesystem::exists(data / picture.name)) {
            return false;
        }
    }
    return true;
}

// While alive, the working directory is a fresh temporary one whose data/
// holds the play pictures: the repo's own when they are all there (or asked
// for), stand-ins otherwise. Save files written meanwhile land there too.
class PlayDataDir : public ScratchDir {
public:
    explicit PlayDataDir(bool standIns = false) {
        if (!standIns && repoHasPlayPictures()) {
            linkData();
        } else {
            writePlayStandIns(path);
        }
    }
};

// The characters a text shows, read back from its glyph cells.
inline std::string textOf(const BMPText& text) {
    std::string shown;
    for (const sf::Sprite* sprite : text.sprites) {
        const sf::IntRect cell = sprite->getTextureRect();
        shown += GLYPH_MAP[cell.left / cell.width];
    }
    return shown;
}

// The floating texts in the play state's list, in order, as their characters.
inline std::vector<std::string> floatingTexts(const PlayState& play) {
    std::vector<std::string> texts;
    for (Animation* animation : play.animations) {
        if (auto* floating = dynamic_cast<AnimatedText*>(animation)) {
            texts.push_back(textOf(*floating->text));
        }
    }
    return texts;
}

// A play state on a scripted, headless Game: the scene's two fonts are loaded
// and the play state initialised, nothing else of the scene. rand() is seeded
// first, so the starting board is the same on every run with the same seed.
//
//   PlayFixture f;                    // normal game, ready() is true
//   f.settle();                       // the board drops in and comes to rest
//   f.setBoard({"01234560", ...});    // eight rows, '0'-'6' a kind, '.' empty
//   f.input.button = true; f.input.position = {72, 42}; f.run(1);
struct PlayFixture {
    enum Mode { Normal, Practice };

    explicit PlayFixture(Mode mode = Normal, unsigned seed = 1, bool standIns = false)
        : dir(standIns) {
        game.practice = mode == Practice;
        std::srand(seed);
        initialised = scene.defaultFont.load("data/default_font.png", 6, 12, GLYPH_MAP) &&
                      scene.largeFont.load("data/large_font.png", 10, 20, GLYPH_MAP) &&
                      play.init(&scene, game);
    }

    bool ready() const { return initialised; }

    // Runs that many updates of the play state.
    void run(int updates) {
        for (int i = 0; i < updates; ++i) {
            play.update(game);
        }
    }

    // Runs updates until neither a settle pass nor gravity and refill are due;
    // at least one. Returns how many ran.
    int settle(int limit = 20000) {
        int n = 0;
        do {
            play.update(game);
            ++n;
        } while ((play.settling || play.checkPending) && n < limit);
        EXPECT_LT(n, limit) << "the board never came to rest";
        return n;
    }

    // Sets every cell from eight rows of eight characters, top row first: '0'
    // to '6' a kind, '.' an empty cell. Every sprite is put on its own cell;
    // the flags are left alone.
    void setBoard(const std::vector<std::string>& rows) {
        ASSERT_EQ(rows.size(), 8u);
        for (int r = 0; r < 8; ++r) {
            ASSERT_EQ(rows[r].size(), 8u) << "row " << r;
            for (int c = 0; c < 8; ++c) {
                const char k = rows[r][c];
                play.setTile(c, r, k == '.' ? -1 : k - '0');
                play.tileSprite(c, r).setPosition(25.0f * c, 25.0f * r);
            }
        }
    }

    // The board as eight rows in the same notation.
    std::vector<std::string> boardRows() const {
        std::vector<std::string> rows(8, std::string(8, '.'));
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const int k = play.cell(c, r);
                rows[r][c] = k < 0 ? '.' : static_cast<char>('0' + k);
            }
        }
        return rows;
    }

    TestGame test;
    Game& game = test.game;
    ScriptedInput& input = *test.input;
    PlayDataDir dir;
    PlayScene scene;
    PlayState& play = scene.playState;

private:
    bool initialised = false;
};
