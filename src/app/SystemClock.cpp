#include "app/SystemClock.h"

#include <SFML/System/Sleep.hpp>

float SystemClock::restart() {
    return updateClock.restart().asSeconds();
}

void SystemClock::frameShown() {
    const float wait = pacer.waitAfter(frameClock.getElapsedTime().asSeconds());
    if (wait > 0.0f) {
        sf::sleep(sf::seconds(wait));
    }
    frameClock.restart();
}
