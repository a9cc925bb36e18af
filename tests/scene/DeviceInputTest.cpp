#include "scene/DeviceInput.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "support/PrivateDisplay.h"
#include "support/ScopedEnvVar.h"

namespace {

// The private display the check runs on. The test that waits sets it, so that
// the run started again for the check finds the display instead of making one.
const char* const OWN_DISPLAY = "BRIMVEX_TEST_INPUT_DISPLAY";

// Sends input to the display through XTEST.
bool xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Holds a key (one the game never reads), the left button and a pointer move,
// and returns what went wrong, if anything: every answer is read the first
// time a pass asks and stands for the rest of that pass, however the device
// changes meanwhile, and the next pass reads anew.
std::string answersStandForThePass() {
    if (!xdotool("keyup F7 mouseup 1 mousemove 20 20")) {
        return "xdotool failed";
    }
    sf::RenderWindow window(sf::VideoMode(64, 48), "device input test");
    DeviceInput input;
    input.newPass();
    if (input.keyHeld(sf::Keyboard::F7) || input.leftButtonHeld()) {
        return "held before anything was pressed";
    }
    const sf::Vector2f before = input.pointer(window);
    if (!xdotool("keydown F7 mousedown 1 mousemove 30 25")) {
        return "xdotool failed";
    }
    if (input.keyHeld(sf::Keyboard::F7) || input.leftButtonHeld() ||
        input.pointer(window) != before) {
        return "an answer changed within its pass";
    }
    input.newPass();
    // Where the window stands may still be settling, so only the pointer's
    // change is certain.
    if (!input.keyHeld(sf::Keyboard::F7) || !input.leftButtonHeld() ||
        input.pointer(window) == before) {
        return "the next pass did not read the key, the button and the pointer anew";
    }
    if (!xdotool("keyup F7 mouseup 1")) {
        return "xdotool failed";
    }
    if (!input.keyHeld(sf::Keyboard::F7) || !input.leftButtonHeld()) {
        return "a held key or button let go within its pass";
    }
    input.newPass();
    if (input.keyHeld(sf::Keyboard::F7) || input.leftButtonHeld()) {
        return "a key or the button let go still held in the next pass";
    }
    return "";
}

TEST(DeviceInputDeathTest, AnswersStandForThePassThatFirstAsked) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no xdotool";
    }
    // A fresh process on a display of its own: on a shared one another runner
    // could hold the same key, and the runner's own connection stays where it is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::unique_ptr<PrivateDisplay> x;
    const ScopedEnvVar own(OWN_DISPLAY);
    const ScopedEnvVar display("DISPLAY");
    if (std::getenv(OWN_DISPLAY) == nullptr) {
        x = std::make_unique<PrivateDisplay>();
        ASSERT_NE(x->display, nullptr) << "no private X server";
        own.set(x->name.c_str());
        display.set(x->name.c_str());
    }
    EXPECT_EXIT(
        {
            const std::string wrong = answersStandForThePass();
            std::cerr << wrong;
            std::exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
