#include "app/SystemClock.h"

#include <SFML/System/Sleep.hpp>
#include <thread>

namespace {

// How long before a pass is due the sleep ends; the rest is yielded away, so
// the pass starts on time even when the system wakes sleepers late.
const sf::Time WAKE_EARLY = sf::microseconds(200);

}  // namespace

float SystemClock::restart() {
    return updateClock.restart().asSeconds();
}

void SystemClock::frameShown() {
    const sf::Time shownAt = frameClock.getElapsedTime();
    const sf::Time wait = pacer.waitAfter(shownAt);
    if (wait > sf::Time::Zero) {
        waitUntil(shownAt + wait);
    }
}

void SystemClock::waitUntil(sf::Time due) {
    const sf::Time sleep = due - WAKE_EARLY - frameClock.getElapsedTime();
    if (sleep > sf::Time::Zero) {
        sf::sleep(sleep);
    }
    while (frameClock.getElapsedTime() < due) {
        std::this_thread::yield();
    }
}
