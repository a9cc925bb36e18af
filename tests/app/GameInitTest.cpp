#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/Window/Event.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "scene/Scene.h"
#include "support/ScratchDir.h"
#include "support/SteppingClock.h"
#include "title/MenuScene.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// What init loads, in the order it must try them.
const char* const START_FILES[] = {"select.wav",   "score.wav",   "limit.wav",
                                   "scramble.wav", "levelup.wav", "brimvex.png"};
const char* const TITLE_FILES[] = {"background.png", "title.png", "default_font.png"};

// Gives the scratch directory a data/ holding only the named files of the repo's.
void provide(const std::vector<std::string>& names) {
    fs::create_directory("data");
    for (const std::string& name : names) {
        fs::create_symlink(fs::path(BRIMVEX_SOURCE_DIR) / "data" / name, fs::path("data") / name);
    }
}

// Collects what the media library says while it lives.
class MediaErrors {
public:
    MediaErrors() : previous(sf::err().rdbuf(said.rdbuf())) {}
    ~MediaErrors() { sf::err().rdbuf(previous); }
    MediaErrors(const MediaErrors&) = delete;
    MediaErrors& operator=(const MediaErrors&) = delete;
    std::string text() const { return said.str(); }

private:
    std::ostringstream said;
    std::streambuf* previous;
};

std::vector<unsigned char> saveFileBytes() {
    std::ifstream in("savegame.dat", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> recordOf(std::int32_t score, std::int32_t level) {
    const SaveRecord::Bytes bytes = SaveRecord::encode(score, level);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// With every file from the missing one on absent, init must name that file
// and no later one: it stops at the first failure.
TEST(GameInit, StopsAtTheFirstFileThatFailsToLoad) {
    for (std::size_t missing = 0; missing < std::size(START_FILES); ++missing) {
        SCOPED_TRACE(START_FILES[missing]);
        ScratchDir scratch;
        provide(std::vector<std::string>(START_FILES, START_FILES + missing));
        Game game(false, 0.0125f);
        MediaErrors errors;
        EXPECT_FALSE(game.init());
        const std::string said = errors.text();
        EXPECT_NE(said.find(START_FILES[missing]), std::string::npos) << said;
        for (std::size_t later = missing + 1; later < std::size(START_FILES); ++later) {
            EXPECT_EQ(said.find(START_FILES[later]), std::string::npos) << said;
        }
        EXPECT_EQ(game.scene, nullptr);
        EXPECT_FALSE(game.window.isOpen());
    }
}

TEST(GameInit, RefusesAnIconThatIsNot32By32) {
    ScratchDir scratch;
    provide(std::vector<std::string>(START_FILES, START_FILES + 5));
    provide(std::vector<std::string>(TITLE_FILES, TITLE_FILES + 3));
    sf::Image icon;
    icon.create(16, 32, sf::Color::Red);
    ASSERT_TRUE(icon.saveToFile("data/brimvex.png"));
    Game game(false, 0.0125f);
    EXPECT_FALSE(game.init());
    EXPECT_EQ(game.scene, nullptr);
    EXPECT_FALSE(game.window.isOpen());
}

TEST(GameInit, ATitleSceneThatCannotStartFailsInitWithoutAWindow) {
    ScratchDir scratch;
    provide(std::vector<std::string>(START_FILES, START_FILES + 6));
    Game game(false, 0.0125f);
    EXPECT_FALSE(game.init());
    EXPECT_EQ(game.scene, nullptr);
    EXPECT_FALSE(game.window.isOpen());
}

// Told while the window is being made that the display cannot sync,
// so it sees what init had done by the time the window came.
class WindowWatch : public SteppingClock {
public:
    explicit WindowWatch(const Game& game) : SteppingClock(game.step), game(game) {}
    void vsyncUnavailable() override {
        told = true;
        sceneThen = game.scene;
        iconThen = game.icon.getSize();
    }

    const Game& game;
    bool told = false;
    const Scene* sceneThen = nullptr;
    sf::Vector2u iconThen;
};

// The window's name as the window manager reads it, asked over a connection of our own.
std::string windowTitle(const sf::RenderWindow& window) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return "(no display)";
    }
    std::string title;
    for (int tries = 0; tries < 100 && title.empty(); ++tries) {
        char* name = nullptr;
        if (XFetchName(display, window.getSystemHandle(), &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XCloseDisplay(display);
    return title;
}

// The window's icon as the task bar reads it (_NET_WM_ICON: width, height,
// then a pixel a long, ARGB), asked over a connection of our own.
std::vector<unsigned long> windowIcon(const sf::RenderWindow& window) {
    std::vector<unsigned long> icon;
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return icon;
    }
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    for (int tries = 0; tries < 100 && icon.empty(); ++tries) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window.getSystemHandle(), property, 0, 1 << 16, False,
                               AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
            data != nullptr) {
            // Xlib hands each 32-bit item as a long, sign-extended.
            const long* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                icon.push_back(static_cast<unsigned long>(items[i]) & 0xFFFFFFFFul);
            }
            XFree(data);
        }
        if (icon.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XCloseDisplay(display);
    return icon;
}

std::vector<unsigned long> netWmIconOf(const sf::Image& image) {
    std::vector<unsigned long> icon{image.getSize().x, image.getSize().y};
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color c = image.getPixel(x, y);
            icon.push_back((static_cast<unsigned long>(c.a) << 24) | (c.r << 16) | (c.g << 8) |
                           c.b);
        }
    }
    return icon;
}

TEST(GameInit, EntersTheTitleAndOpensTheWindowLast) {
    ScratchDir scratch(true);
    Game game(false, 0.0125f);
    delete game.clock;
    auto* watch = new WindowWatch(game);
    game.clock = watch;
    {
        const std::vector<unsigned char> record = recordOf(4321, 7);
        std::ofstream("savegame.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(record.data()), 16);
    }
    ASSERT_TRUE(game.init());
    // The title shows the best score from the start.
    EXPECT_EQ(game.hiscore, 4321);
    EXPECT_EQ(game.hilevel, 7);
    auto* title = dynamic_cast<MenuScene*>(game.scene);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->state, &title->entryState);
    EXPECT_EQ(game.nextScene, nullptr);
    ASSERT_TRUE(game.window.isOpen());
    EXPECT_EQ(windowTitle(game.window), "Brimvex!") << "what the title bar and task bar show";
    sf::Image picture;
    ASSERT_TRUE(picture.loadFromFile("data/brimvex.png"));
    EXPECT_EQ(windowIcon(game.window), netWmIconOf(picture)) << "the task bar's icon";
    // This runner's display never syncs (support/SwapControl.cpp), so the
    // game must have told its clock while the window was made.
    ASSERT_TRUE(watch->told) << "the clock was not told that the display cannot sync";
    EXPECT_EQ(watch->sceneThen, game.scene) << "the window came before the title";
    EXPECT_EQ(watch->iconThen, sf::Vector2u(32, 32)) << "the window came before the icon";
    EXPECT_EQ(game.window.getSize(), sf::Vector2u(960, 720));
    EXPECT_EQ(game.window.getView().getSize(), sf::Vector2f(320.0f, 240.0f));
    EXPECT_EQ(game.window.getView().getCenter(), sf::Vector2f(160.0f, 120.0f));
    EXPECT_EQ(saveFileBytes(), recordOf(4321, 7)) << "init only reads the save";
    game.window.close();
}

TEST(GameSaveTriggers, ClosingTheWindowWritesTheBestScore) {
    ScratchDir scratch;
    Game game(false, 0.0125f);
    game.hiscore = 4321;
    game.hilevel = 6;
    sf::Event closed;
    closed.type = sf::Event::Closed;
    game.handleEvent(closed);
    EXPECT_EQ(saveFileBytes(), recordOf(4321, 6));
}

// That the save comes before the title is made, so that a title which cannot
// be made loses no score, is seen in MenuSceneFailureTest.
TEST(GameSaveTriggers, LeavingForTheTitleWritesTheBestScoreAndMakesTheTitleAtOnce) {
    ScratchDir scratch(true);
    Game game(false, 0.0125f);
    game.hiscore = 987;
    game.hilevel = 2;
    game.toMenuScene();
    EXPECT_EQ(saveFileBytes(), recordOf(987, 2));
    auto* title = dynamic_cast<MenuScene*>(game.nextScene);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->state, &title->entryState) << "initialised at once";
    EXPECT_EQ(game.scene, nullptr) << "waits for the loop to switch";
}

}  // namespace
