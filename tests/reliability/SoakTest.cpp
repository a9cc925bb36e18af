// Long random play, headless, through the title menu, games, practice, the
// credits and the pause menu. At every rest the board must hold 64 tiles of
// kinds 0 to 6 on their cells with no floating text left, and the live heap
// must not grow from one visit of the title to the next.
//
// BRIMVEX_SOAK_UPDATES sets the length (288000 updates is an hour of game
// time); BRIMVEX_SOAK_SEED picks the random play. scripts/reliability/soak.sh
// runs an hour under the sanitizers.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gameplay/PlayState.h"
#include "play/PlayScene.h"
#include "support/BoardPoints.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"
#include "title/MenuScene.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not ship with every compiler):
// the bytes the program holds, not counting what the quarantine keeps.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

long updatesFromEnvironment() {
    const char* updates = std::getenv("BRIMVEX_SOAK_UPDATES");
    return updates != nullptr ? std::atol(updates) : 80000;
}

const sf::Vector2f PARKED(4.0f, 4.0f);  // over no menu entry and off the board

// A random player driving the Game one update at a time, as the main loop
// would: update the current scene, then switch to a waiting one.
class Soak {
public:
    // Sounds are counted rather than recorded, so the test's own memory stays flat.
    explicit Soak(long budget) : budget(budget) {
        game.soundPlayed = [this](std::size_t, const sf::SoundBuffer& buffer) {
            const sf::SoundBuffer* counted[] = {&game.scoreBuffer, &game.limitBuffer,
                                                &game.scrambleBuffer, &game.levelUpBuffer};
            for (int i = 0; i < 4; ++i) {
                heard[i] += counted[i] == &buffer ? 1 : 0;
            }
        };
    }

    bool start() {
        game.readSave();
        if (!game.selectBuffer.loadFromFile("data/select.wav") ||
            !game.scoreBuffer.loadFromFile("data/score.wav") ||
            !game.limitBuffer.loadFromFile("data/limit.wav") ||
            !game.scrambleBuffer.loadFromFile("data/scramble.wav") ||
            !game.levelUpBuffer.loadFromFile("data/levelup.wav")) {
            return false;
        }
        auto* menu = new MenuScene();
        if (!menu->init(game)) {
            delete menu;
            return false;
        }
        game.setScene(menu);
        return true;
    }

    void run() {
        while (updates < budget && !::testing::Test::HasFatalFailure()) {
            if (auto* menu = dynamic_cast<MenuScene*>(game.scene)) {
                inMenu(*menu);
            } else if (auto* play = dynamic_cast<PlayScene*>(game.scene)) {
                inPlay(*play);
            } else {
                FAIL() << "no scene";
            }
        }
    }

    // Runs n updates with the input as it stands.
    void hold(int n) {
        for (int i = 0; i < n && updates < budget; ++i) {
            game.scene->update(game);
            ++updates;
            if (game.nextScene != nullptr) {
                Scene* next = game.nextScene;
                game.nextScene = nullptr;
                game.setScene(next);
                ++sceneChanges;
            }
            ASSERT_FALSE(game.quit) << "the player never picks Exit";
            ASSERT_FALSE(game.fullscreen) << "the player never switches the display mode";
            checkCells();
        }
    }

    void tap(sf::Keyboard::Key key) {
        in->press(key);
        hold(2);
        in->release(key);
        hold(2);
    }

    void click(sf::Vector2f at, int held = 2) {
        in->position = at;
        hold(1);
        in->button = true;
        hold(held);
        in->button = false;
        hold(2);
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Title: start a game, a practice game or the credits, by keys or by
    // mouse. Keys always climb to the top first, so the highlight is known.
    void inMenu(MenuScene& menu) {
        in->releaseAll();
        in->position = PARKED;
        hold(20);  // the latch clears and the title is at rest
        if (menu.state == &menu.mainState) {
            titleRests.push_back(liveHeapBytes());
        }
        static const int ENTRIES[] = {0, 0, 0, 1, 1, 3};
        const int entry = ENTRIES[pick(6)];
        if (menu.state != &menu.mainState) {
            tap(sf::Keyboard::Escape);
            return;
        }
        if (pick(2) == 0) {
            for (int i = 0; i < 5; ++i) {
                tap(sf::Keyboard::Up);
            }
            for (int i = 0; i < entry; ++i) {
                tap(sf::Keyboard::Down);
            }
            tap(pick(2) == 0 ? sf::Keyboard::Return : sf::Keyboard::Z);
        } else {
            click(sf::Vector2f(160.0f, 106.0f + 14.0f * static_cast<float>(entry)));
        }
        if (entry == 3) {
            in->position = PARKED;
            hold(40 + pick(200));
            tap(pick(2) == 0 ? sf::Keyboard::Escape : sf::Keyboard::Return);
        }
    }

    void inPlay(PlayScene& play) {
        if (play.state == &play.pausedState) {
            inPause();
            return;
        }
        switch (pick(10)) {
            case 0:
                rest(play.playState);
                break;
            case 1:
                tap(sf::Keyboard::Escape);
                break;
            case 2:
                if (play.playState.practice) {
                    click(sf::Vector2f(295.0f, 212.0f), 1 + pick(120));
                    break;
                }
                [[fallthrough]];
            case 3:
            case 4:
            case 5:
                scoringDrag(play.playState);
                break;
            default:
                drag();
                break;
        }
    }

    // Presses a random tile, pulls along a random axis by a random amount
    // (sometimes far off the board) and holds for a while before letting go.
    void drag() {
        const sf::Vector2f from(61.0f + static_cast<float>(pick(198)),
                                31.0f + static_cast<float>(pick(198)));
        in->position = from;
        in->button = true;
        hold(1 + pick(3));
        const float pull = static_cast<float>(pick(121) - 60);
        in->position =
            pick(2) == 0 ? from + sf::Vector2f(pull, 0.0f) : from + sf::Vector2f(0.0f, pull);
        hold(1 + pick(100));
        in->button = false;
        hold(1 + pick(4));
    }

    // Looks for a tile whose slide by one cell lines it up with two like
    // tiles across the line, and pulls it there; a random drag if none.
    void scoringDrag(PlayState& state) {
        for (int tries = 0; tries < 64; ++tries) {
            const int c0 = pick(8);
            const int r0 = pick(8);
            const int dir = pick(4);
            const int dc = dir == 0 ? 1 : dir == 1 ? -1 : 0;
            const int dr = dir == 2 ? 1 : dir == 3 ? -1 : 0;
            if (c0 + dc < 0 || c0 + dc > 7 || r0 + dr < 0 || r0 + dr > 7 ||
                !linesUp(state, c0, r0, dc, dr)) {
                continue;
            }
            const sf::Vector2f from = cellCentre(c0, r0);
            in->position = from;
            in->button = true;
            hold(1 + pick(3));
            in->position = from + sf::Vector2f(30.0f * dc, 30.0f * dr);
            hold(60);
            in->button = false;
            hold(2);
            return;
        }
        drag();
    }

    static bool linesUp(PlayState& state, int c0, int r0, int dc, int dr) {
        const std::int32_t kind = state.cell(c0, r0);
        const int c1 = c0 + dc;
        const int r1 = r0 + dr;
        int like = 0;
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 1; k < 8; ++k) {
                const int c = dr != 0 ? c0 + side * k : c1;
                const int r = dr != 0 ? r1 : r0 + side * k;
                if (c < 0 || c > 7 || r < 0 || r > 7 || state.cell(c, r) != kind) {
                    break;
                }
                ++like;
            }
        }
        return like >= 2;
    }

    void inPause() {
        in->releaseAll();
        hold(2 + pick(20));
        if (pick(7) == 0) {
            tap(sf::Keyboard::Down);  // to "Quit"
            ++quits;
        } else {
            tap(sf::Keyboard::Up);
            if (pick(3) == 0) {
                click(sf::Vector2f(160.0f, 126.0f));  // "Resume" by mouse
                return;
            }
        }
        tap(sf::Keyboard::Return);
    }

    // Lets go of everything long enough for every tile to land and every
    // floating text to finish, then checks the board at rest.
    void rest(PlayState& state) {
        in->releaseAll();
        in->position = PARKED;
        hold(200);
        if (updates >= budget) {
            return;
        }
        ++rests;
        ASSERT_FALSE(state.dragging);
        ASSERT_FALSE(state.checkPending);
        ASSERT_TRUE(state.animations.empty()) << state.animations.size() << " animations left";
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const std::int32_t kind = state.cell(c, r);
                ASSERT_GE(kind, 0) << c << "," << r;
                ASSERT_LE(kind, 6) << c << "," << r;
                const sf::Vector2f at = state.tileSprite(c, r).getPosition();
                ASSERT_EQ(at, sf::Vector2f(25.0f * c, 25.0f * r)) << c << "," << r;
            }
        }
    }

    // Between rests a cell may be empty, never anything else.
    void checkCells() {
        auto* play = dynamic_cast<PlayScene*>(game.scene);
        if (play == nullptr) {
            return;
        }
        for (std::int32_t kind : play->playState.board) {
            ASSERT_GE(kind, -1);
            ASSERT_LE(kind, 6);
        }
    }

    TestGame tg;
    Game& game = tg.game;
    ScriptedInput* in = tg.input;
    std::mt19937 random;
    long budget;
    long updates = 0;
    int sceneChanges = 0;
    int rests = 0;
    int quits = 0;
    int heard[4] = {0, 0, 0, 0};  // score, limit, scramble, level-up
    std::vector<long> titleRests;
};

TEST(SoakTest, RandomPlayThroughMenusGamesAndPausesStaysSound) {
    ScratchDir scratch(true);
    Soak soak(updatesFromEnvironment());
    // A fixed seed keeps the suite's run the same every time; "random" (as the
    // soak script passes) draws one, printed below so a failure can be replayed.
    const char* given = std::getenv("BRIMVEX_SOAK_SEED");
    const std::string seedText = given != nullptr ? given : "20240611";
    const unsigned seed = seedText == "random"
                              ? std::random_device{}()
                              : static_cast<unsigned>(std::strtoul(seedText.c_str(), nullptr, 10));
    soak.random.seed(seed);
    ASSERT_TRUE(soak.start());
    soak.run();
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;

    std::printf(
        "soak: seed %u, %ld updates (%.1f minutes of game time), %d scene changes, "
        "%d rests checked, %zu title visits\n",
        seed, soak.updates, static_cast<double>(soak.updates) * 0.0125 / 60.0, soak.sceneChanges,
        soak.rests, soak.titleRests.size());
    std::printf("soak: %d groups scored, %d limit stops, %d scrambles, %d level-ups, %d quits\n",
                soak.heard[0], soak.heard[1], soak.heard[2], soak.heard[3], soak.quits);
    EXPECT_GT(soak.rests, 0);
    EXPECT_GT(soak.sceneChanges, 2);

    // The heap at the title, after the first few visits have warmed every
    // cache, may not creep upwards over the rest of the run.
    const std::vector<long>& heap = soak.titleRests;
    if (heap.size() >= 6) {
        const std::size_t warm = heap.size() / 3;
        long baseline = 0;
        for (std::size_t i = 0; i < warm; ++i) {
            baseline = std::max(baseline, heap[i]);
        }
        long last = heap.back();
        std::printf("soak: live heap at the title %ld bytes after warm-up, %ld at the end\n",
                    baseline, last);
        EXPECT_LE(last, baseline + 64 * 1024) << "the heap grew over the run";
    }
}

}  // namespace
