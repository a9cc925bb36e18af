/*
 * Checks how the game's two voices share effects, and that `init` fills each effect buffer with
 * the samples of its own wav file. The first test loads three buffers by hand and calls
 * `playSound` directly, without `init`, then reads the buffer and status of both voices after each
 * call. The second runs `init` and compares its buffers with fresh loads of the same files.
 */
#include <gtest/gtest.h>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "support/ScratchDir.h"

namespace {

// The count covers the samples of all channels together, so one loop reaches them all, and equal
// counts keep the index inside both arrays. Rate and channel count are compared too, as the same
// numbers would sound different under others.
bool sameSamples(const sf::SoundBuffer& a, const sf::SoundBuffer& b) {
    if (a.getSampleCount() != b.getSampleCount() || a.getChannelCount() != b.getChannelCount() ||
        a.getSampleRate() != b.getSampleRate()) {
        return false;
    }
    for (sf::Uint64 i = 0; i < a.getSampleCount(); ++i) {
        if (a.getSamples()[i] != b.getSamples()[i]) {
            return false;
        }
    }
    return true;
}

// The two voices play side by side: an effect starts on the voice it names,
// cuts off what that voice played and leaves the other one alone.
TEST(GameSound, AnEffectPlaysOnTheVoiceItNamesAndCutsOffOnlyThatOne) {
    ScratchDir scratch(true);
    Game game(false, 0.0125f);
    ASSERT_TRUE(game.scoreBuffer.loadFromFile("data/score.wav"));
    ASSERT_TRUE(game.levelUpBuffer.loadFromFile("data/levelup.wav"));
    ASSERT_TRUE(game.limitBuffer.loadFromFile("data/limit.wav"));

    game.playSound(1, game.levelUpBuffer);
    EXPECT_EQ(game.sounds[1].getBuffer(), &game.levelUpBuffer);
    EXPECT_EQ(game.sounds[1].getStatus(), sf::Sound::Playing);
    // A voice that has not been given an effect has no buffer at all, so its pointer is null.
    EXPECT_EQ(game.sounds[0].getBuffer(), nullptr);

    game.playSound(0, game.scoreBuffer);
    EXPECT_EQ(game.sounds[0].getBuffer(), &game.scoreBuffer);
    EXPECT_EQ(game.sounds[0].getStatus(), sf::Sound::Playing);
    EXPECT_EQ(game.sounds[1].getBuffer(), &game.levelUpBuffer);
    EXPECT_EQ(game.sounds[1].getStatus(), sf::Sound::Playing);

    // Voice 0 was just seen playing the score effect, so this call has to replace a sound still
    // running.
    game.playSound(0, game.limitBuffer);
    EXPECT_EQ(game.sounds[0].getBuffer(), &game.limitBuffer);
    EXPECT_EQ(game.sounds[0].getStatus(), sf::Sound::Playing);
    EXPECT_EQ(game.sounds[0].getPlayingOffset(), sf::Time::Zero);
    EXPECT_EQ(game.sounds[1].getBuffer(), &game.levelUpBuffer);
}

// Each effect is the sound of its own file, so a scoring slide never sounds
// like a limit stop.
TEST(GameSound, InitLoadsEachEffectFromItsOwnFile) {
    ScratchDir scratch(true);
    Game game(false, 0.0125f);
    ASSERT_TRUE(game.init());
    const struct {
        const char* file;
        const sf::SoundBuffer* buffer;
    } effects[] = {{"select.wav", &game.selectBuffer},
                   {"score.wav", &game.scoreBuffer},
                   {"limit.wav", &game.limitBuffer},
                   {"scramble.wav", &game.scrambleBuffer},
                   {"levelup.wav", &game.levelUpBuffer}};
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.file);
        sf::SoundBuffer expected;
        // A failed load stops the test, while a mismatch below lets the loop go on to the
        // remaining effects.
        ASSERT_TRUE(expected.loadFromFile(std::string("data/") + effect.file));
        EXPECT_TRUE(sameSamples(*effect.buffer, expected));
    }
    game.window.close();
}

}  // namespace
