#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/Game.h"

// The effects a game started, in order, each as "name@voice" ("score@0",
// "levelup@1"). Tests compare the whole log, so a sound that must not play,
// one on the wrong voice or two in the wrong order all show as a mismatch.
// A test that makes the game play a sound and never looks at the log fails
// (SoundLogCheck.cpp reports it to the test runner).
using Sounds = std::vector<std::string>;

class SoundLog {
public:
    explicit SoundLog(Game& game) : game(game) {
        game.soundPlayed = [this](std::size_t voice, const sf::SoundBuffer& buffer) {
            entries.push_back(nameOf(buffer) + "@" + std::to_string(voice));
        };
    }
    ~SoundLog() {
        game.soundPlayed = nullptr;
        if (entries.size() > seen && uncheckedReport != nullptr) {
            uncheckedReport(
                Sounds(entries.begin() + static_cast<std::ptrdiff_t>(seen), entries.end()));
        }
    }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Told of the sounds heard after the last look when the log goes.
    static inline void (*uncheckedReport)(const Sounds& unchecked) = nullptr;

    // Everything heard so far.
    const Sounds& all() {
        seen = entries.size();
        return entries;
    }

    // Everything heard since the last take; the log starts empty again.
    Sounds take() {
        Sounds taken;
        taken.swap(entries);
        seen = 0;
        return taken;
    }

    // For set-up steps whose sounds another test checks.
    void clear() {
        entries.clear();
        seen = 0;
    }

private:
    std::string nameOf(const sf::SoundBuffer& buffer) const {
        if (&buffer == &game.selectBuffer) {
            return "select";
        }
        if (&buffer == &game.scoreBuffer) {
            return "score";
        }
        if (&buffer == &game.limitBuffer) {
            return "limit";
        }
        if (&buffer == &game.scrambleBuffer) {
            return "scramble";
        }
        if (&buffer == &game.levelUpBuffer) {
            return "levelup";
        }
        return "unknown";
    }

    Game& game;
    Sounds entries;
    std::size_t seen = 0;  // entries a test has looked at
};
