#include "app/SystemClock.h"

#include <SFML/System/Sleep.hpp>
#include <thread>

float SystemClock::restart() {
    return updateClock.restart().asSeconds();
}

void SystemClock::passStarting() {
    const sf::Time now = this->now();
    const sf::Time wait = pacer.waitBeforeStarting(now);
    if (wait > sf::Time::Zero) {
        waitUntil(now + wait);
    }
}

void SystemClock::frameReady() {
    const sf::Time readyAt = now();
    const sf::Time wait = pacer.waitBeforeShowing(readyAt);
    if (wait > sf::Time::Zero) {
        waitUntil(readyAt + wait);
    }
}

// A plain sleep lands a fraction of a millisecond late, which the pacer's
// schedule takes off the next wait and its estimate of a pass counts in; waking early to yield the
// rest away would cost CPU and, on a busy machine, can lose the processor for longer than the sleep
// overshoots. Where a sleep is counted in whole milliseconds it may end early, and the pass still
// waits for its time.
void SystemClock::waitUntil(sf::Time due) {
    const sf::Time left = due - now();
    if (left > sf::Time::Zero) {
        sleep(left);
    }
    while (now() < due) {
        yield();
    }
}

sf::Time SystemClock::now() const {
    return frameClock.getElapsedTime();
}

void SystemClock::sleep(sf::Time duration) {
    sf::sleep(duration);
}

void SystemClock::yield() {
    std::this_thread::yield();
}
