#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/Game.h"

// The effects a game started, in order, each as "name@voice" ("score@0",
// "levelup@1"). Tests compare the whole log, so a sound that must not play,
// one on the wrong voice or two in the wrong order all show as a mismatch.
using Sounds = std::vector<std::string>;

class SoundLog {
public:
    explicit SoundLog(Game& game) : game(game) {
        game.soundPlayed = [this](std::size_t voice, const sf::SoundBuffer& buffer) {
            entries.push_back(nameOf(buffer) + "@" + std::to_string(voice));
        };
    }
    ~SoundLog() { game.soundPlayed = nullptr; }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Everything heard so far.
    const Sounds& all() const { return entries; }

    // Everything heard since the last take; the log starts empty again.
    Sounds take() {
        Sounds taken;
        taken.swap(entries);
        return taken;
    }

    void clear() { entries.clear(); }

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
};
