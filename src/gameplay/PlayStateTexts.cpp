#include <algorithm>
#include <cstdio>

#include "gameplay/PlayState.h"
#include "gfx/AnimatedText.h"
#include "gfx/Animation.h"
#include "gfx/BMPFont.h"
#include "gfx/BMPText.h"
#include "play/PlayScene.h"

std::string PlayState::formatted(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void PlayState::refreshTexts() {
    const BMPFont& font = scene->largeFont;
    delete scoreText;
    scoreText = nullptr;
    delete multiplierText;
    multiplierText = nullptr;
    scoreText = font.createText(60, 5, formatted("%06i", score), TextAlign::Left);
    if (multiplier > 1) {
        multiplierText = font.createText(50, 32, formatted("x%i", multiplier), TextAlign::Right);
    }
    if (!practice) {
        delete remainingText;
        // The counter climbs from beside the board's bottom (whole quota left)
        // toward its top as the quota is used up.
        const int y = 20 + (remaining * 200) / (level * QUOTA_PER_LEVEL);
        remainingText = font.createText(268, y, formatted("%i", remaining), TextAlign::Left);
    }
}

void PlayState::createPracticeLabel() {
    delete levelText;
    levelText = scene->largeFont.createText(260, 5, "Practice", TextAlign::Right);
}

void PlayState::floatText(const BMPFont& font, int x, int y, const std::string& text, int align,
                          float duration) {
    animations.push_back(new AnimatedText(font.createText(x, y, text, align), duration));
}

void PlayState::stepAnimations(Game& game) {
    // Texts that finished last update go first, so they are never drawn once done.
    animations.erase(std::remove_if(animations.begin(), animations.end(), deleteIfFinished),
                     animations.end());
    for (Animation* animation : animations) {
        animation->update(game);
    }
}
