#pragma once

#include "app/Game.h"
#include "scene/Keyboard.h"
#include "scene/ScriptedInput.h"
#include "support/SoundLog.h"

// A Game whose keyboard and mouse are scripted and whose sounds are logged.
// No window is opened: scenes and states run headless, update by update.
struct TestGame {
    TestGame() {
        delete game.controls;
        delete game.input;
        input = new ScriptedInput;
        game.input = input;
        game.controls = new Keyboard(*input);
    }

    Game game{false, 0.0125f};
    ScriptedInput* input = nullptr;  // owned by game
    SoundLog sounds{game};
};
