/*
 * Builds the play screen's bitmap texts and runs the floating ones. A text's characters are fixed
 * once built, so refreshTexts replaces the counters after score, multiplier, level or remaining
 * change. floatText hands its text to an AnimatedText in animations, where stepAnimations updates
 * it and deletes it on the step after it finishes.
 */
#include <algorithm>
#include <cstdio>

#include "gameplay/BoardGeometry.h"
#include "gameplay/HudLayout.h"
#include "gameplay/PlayState.h"
#include "gfx/AnimatedText.h"
#include "gfx/Animation.h"
#include "gfx/BMPFont.h"
#include "gfx/BMPText.h"
#include "play/PlayScene.h"

using namespace boardGeometry;
using namespace hudLayout;

// format must take exactly one int; the result is cut at 31 characters.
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
    scoreText = font.createText(SCORE_LEFT, TOP_LINE, formatted("%06i", score), TextAlign::Left);
    if (multiplier > 1) {
        multiplierText = font.createText(MULTIPLIER_RIGHT, MULTIPLIER_TOP,
                                         formatted("x%i", multiplier), TextAlign::Right);
    }
    // level must be at least 1 here, as it divides. Multiplying first keeps the integer division
    // from giving 0: with half the quota left, the counter stands SIZE / 2 below its top position.
    if (!practice) {
        delete remainingText;
        // The counter climbs from beside the board's bottom (whole quota left)
        // toward its top as the quota is used up.
        const int y = TOP - COUNTER_LIFT + (remaining * SIZE) / (level * QUOTA_PER_LEVEL);
        remainingText =
            font.createText(COUNTER_LEFT, y, formatted("%i", remaining), TextAlign::Left);
    }
}

void PlayState::createPracticeLabel() {
    delete levelText;
    levelText = scene->largeFont.createText(LEVEL_RIGHT, TOP_LINE, "Practice", TextAlign::Right);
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
