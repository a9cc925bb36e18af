#include "app/SystemClock.h"

#include <gtest/gtest.h>

#include <SFML/System/Clock.hpp>

namespace {

// Where vsync is refused, the real clock holds each frame until it is due: no
// wait ends before its time, so twelve frames after the first cannot be shown
// in less than twelve periods, however busy the machine. Only the lower bound
// is a rule; how close to it the frames land is the benchmark's business.
TEST(SystemClock, PacedFramesComeNoSoonerThanSixtyASecond) {
    SystemClock clock;
    EXPECT_FALSE(clock.pacesFrames());
    clock.vsyncUnavailable();
    EXPECT_TRUE(clock.pacesFrames());
    sf::Clock wall;
    for (int frame = 0; frame <= 12; ++frame) {
        clock.frameReady();
    }
    EXPECT_GE(wall.getElapsedTime(), sf::microseconds(12 * 1000000 / 60));
}

}  // namespace
