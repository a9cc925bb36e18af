#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "play/PlayData.h"
#include "scene/Scene.h"
#include "support/ScopedEnvVar.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"

namespace {

// One update with the key held, one with everything let go.
void tap(TestGame& tg, sf::Keyboard::Key key) {
    tg.input->press(key);
    tg.game.scene->update(tg.game);
    tg.input->releaseAll();
    tg.game.scene->update(tg.game);
}

struct MenuSceneDeathTest : ::testing::TestWithParam<const char*> {};

// Where the dying run's save ends up: its "savegame.dat" is a link to a file
// here, outside the scratch directory that goes with it. The run is this test
// started again in a new process, with this environment, so the variable names
// the folder of the test that waits for it.
const char* const KEPT = "BRIMVEX_TEST_KEPT_SAVE_DIR";

// The title's pictures are loaded again each time the title comes back; one
// gone by then ends the run as the player leaves a game through "Quit", with
// the best score already written.
TEST_P(MenuSceneDeathTest, QuittingToTheTitleWithAPictureGoneSavesAndEndsTheRunWithStatusOne) {
    // A fresh process for each death: the parent's display connection stays its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string picture = std::string("data/") + GetParam();
    ScratchDir kept;
    const ScopedEnvVar keptVariable(KEPT);
    if (std::getenv(KEPT) == nullptr) {
        keptVariable.set(kept.path.c_str());
    }
    const std::filesystem::path best = std::filesystem::path(std::getenv(KEPT)) / "best.dat";
    EXPECT_EXIT(
        {
            PlayData data;
            data.removeAtExit();
            std::filesystem::create_symlink(best, "savegame.dat");
            TestGame tg;
            tg.game.toPlayScene(false);
            tg.game.setScene(tg.game.nextScene);
            tg.game.nextScene = nullptr;
            tap(tg, sf::Keyboard::Escape);
            tap(tg, sf::Keyboard::Down);
            tg.game.hiscore = 4321;
            tg.game.hilevel = 6;
            std::filesystem::remove(picture);
            tap(tg, sf::Keyboard::Return);
        },
        ::testing::ExitedWithCode(1), "Failed to initialize the menu scene");
    keptVariable.restore();
    std::ifstream in(best, std::ios::binary);
    const std::vector<unsigned char> saved(std::istreambuf_iterator<char>(in), {});
    const SaveRecord::Bytes record = SaveRecord::encode(4321, 6);
    EXPECT_EQ(saved, std::vector<unsigned char>(record.begin(), record.end()));
}

INSTANTIATE_TEST_SUITE_P(MenuScene, MenuSceneDeathTest,
                         ::testing::Values("background.png", "title.png", "default_font.png"));

}  // namespace
