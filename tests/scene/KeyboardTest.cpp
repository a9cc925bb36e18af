/*
 * Drives a Keyboard through a ScriptedInput and checks which of its five readings each key turns
 * on. The keyboard is tied to the input once and asked afresh after each change, so a test sets
 * keys on the input and reads the controls straight away, with no update step between.
 */
#include "scene/Keyboard.h"

#include <gtest/gtest.h>

#include "scene/ScriptedInput.h"

namespace {

TEST(Keyboard, KeysMapToControls) {
    ScriptedInput input;
    Keyboard keyboard(input);
    struct Case {
        sf::Keyboard::Key key;
        bool up, down, left, right, fire;
    };
    const Case cases[] = {
        {sf::Keyboard::Up, true, false, false, false, false},
        {sf::Keyboard::Down, false, true, false, false, false},
        {sf::Keyboard::Left, false, false, true, false, false},
        {sf::Keyboard::Right, false, false, false, true, false},
        {sf::Keyboard::Z, false, false, false, false, true},
        {sf::Keyboard::Return, false, false, false, false, true},
        {sf::Keyboard::Escape, false, false, false, false, false},
        {sf::Keyboard::X, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Pressed keys add up until they are let go: without this, Up from the first row would
        // still read as held in the row for Down.
        input.releaseAll();
        input.press(c.key);
        EXPECT_EQ(keyboard.up(), c.up);
        EXPECT_EQ(keyboard.down(), c.down);
        EXPECT_EQ(keyboard.left(), c.left);
        EXPECT_EQ(keyboard.right(), c.right);
        EXPECT_EQ(keyboard.fire(), c.fire);
    }
    input.releaseAll();
    // Two fire keys held together must not cancel each other out.
    input.press(sf::Keyboard::Z);
    input.press(sf::Keyboard::Return);
    EXPECT_TRUE(keyboard.fire());
}

TEST(Keyboard, DisabledReadsEverythingReleasedAndHeldKeysShowWhenEnabledAgain) {
    ScriptedInput input;
    Keyboard keyboard(input);
    for (auto key : {sf::Keyboard::Up, sf::Keyboard::Down, sf::Keyboard::Left, sf::Keyboard::Right,
                     sf::Keyboard::Z, sf::Keyboard::Return}) {
        input.press(key);
    }
    // The keys stay down on the input while the keyboard is off, so the last check shows that
    // enabling it needs no new press.
    keyboard.enabled = false;
    EXPECT_FALSE(keyboard.up() || keyboard.down() || keyboard.left() || keyboard.right() ||
                 keyboard.fire());
    keyboard.enabled = true;
    EXPECT_TRUE(keyboard.up() && keyboard.down() && keyboard.left() && keyboard.right() &&
                keyboard.fire());
}

}  // namespace
