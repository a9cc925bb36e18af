#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "play/PlayData.h"
#include "scene/Scene.h"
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

// The title's pictures are loaded again each time the title comes back; one
// gone by then ends the run as the player leaves a game through "Quit".
TEST_P(MenuSceneDeathTest, QuittingToTheTitleWithAPictureGoneEndsTheRunWithStatusOne) {
    // A fresh process for each death: the parent's display connection stays its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string picture = std::string("data/") + GetParam();
    EXPECT_EXIT(
        {
            PlayData data;
            data.removeAtExit();
            TestGame tg;
            tg.game.toPlayScene(false);
            tg.game.setScene(tg.game.nextScene);
            tg.game.nextScene = nullptr;
            tap(tg, sf::Keyboard::Escape);
            tap(tg, sf::Keyboard::Down);
            std::filesystem::remove(picture);
            tap(tg, sf::Keyboard::Return);
        },
        ::testing::ExitedWithCode(1), "Failed to initialize the menu scene");
}

INSTANTIATE_TEST_SUITE_P(MenuScene, MenuSceneDeathTest,
                         ::testing::Values("background.png", "title.png", "default_font.png"));

}  // namespace
