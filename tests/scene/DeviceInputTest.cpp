#include "scene/DeviceInput.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <cstdlib>
#include <string>

namespace {

// Sends input to the test's display through XTEST; false where xdotool or the
// display is missing. The key is one the game never reads, and the runner's
// other tests read no real input, so nothing else sees what this one holds.
bool xdotool(const std::string& args) {
    return std::getenv("DISPLAY") != nullptr &&
           std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Every answer is read the first time a pass asks and stands for the rest of
// that pass, however the device changes meanwhile; the next pass reads anew.
TEST(DeviceInput, AnswersStandForThePassThatFirstAsked) {
    if (!xdotool("keyup F7 mouseup 1 mousemove 20 20")) {
        GTEST_SKIP() << "no display or no xdotool";
    }
    sf::RenderWindow window(sf::VideoMode(64, 48), "device input test");
    DeviceInput input;
    input.newPass();
    EXPECT_FALSE(input.keyHeld(sf::Keyboard::F7));
    EXPECT_FALSE(input.leftButtonHeld());
    const sf::Vector2f before = input.pointer(window);

    ASSERT_TRUE(xdotool("keydown F7 mousedown 1 mousemove 30 25"));
    EXPECT_FALSE(input.keyHeld(sf::Keyboard::F7));
    EXPECT_FALSE(input.leftButtonHeld());
    EXPECT_EQ(input.pointer(window), before);

    input.newPass();
    EXPECT_TRUE(input.keyHeld(sf::Keyboard::F7));
    EXPECT_TRUE(input.leftButtonHeld());
    // Where the window stands may still be settling, so only the change is
    // certain.
    EXPECT_NE(input.pointer(window), before);

    ASSERT_TRUE(xdotool("keyup F7 mouseup 1"));
    EXPECT_TRUE(input.keyHeld(sf::Keyboard::F7));
    input.newPass();
    EXPECT_FALSE(input.keyHeld(sf::Keyboard::F7));
    EXPECT_FALSE(input.leftButtonHeld());
}

}  // namespace
