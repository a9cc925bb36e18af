#pragma once

#include <cstddef>
#include <vector>

#include "app/Game.h"
#include "scene/Keyboard.h"
#include "scene/ScriptedInput.h"

// A Game whose keyboard and mouse are scripted and whose sounds are recorded.
// No window is opened: scenes and states run headless, update by update.
struct TestGame {
    struct Heard {
        std::size_t voice;
        const sf::SoundBuffer* buffer;
    };

    TestGame() {
        delete game.controls;
        delete game.input;
        input = new ScriptedInput;
        game.input = input;
        game.controls = new Keyboard(*input);
        game.soundPlayed = [this](std::size_t voice, const sf::SoundBuffer& buffer) {
            heard.push_back({voice, &buffer});
        };
    }

    // How many times the buffer was started, on any voice.
    int count(const sf::SoundBuffer& buffer) const {
        int n = 0;
        for (const Heard& h : heard) {
            n += h.buffer == &buffer ? 1 : 0;
        }
        return n;
    }

    Game game{false, 0.0125f};
    ScriptedInput* input = nullptr;  // owned by game
    std::vector<Heard> heard;
};
