#include <gtest/gtest.h>

#include <string>

#include "app/WindowPlacement.h"

namespace {

const sf::Vector2u INSIDE(960, 720);

TEST(WindowPlacement, CentresTheFrameInTheWorkArea) {
    // openbox's frame on a 1920x1080 screen with a 40-pixel panel at the bottom.
    const sf::Vector2i at = placeInWorkArea({0, 0, 1920, 1040}, {1, 1, 20, 1}, INSIDE);
    EXPECT_EQ(at, sf::Vector2i(479, 149));
}

TEST(WindowPlacement, KeepsToAWorkAreaThatDoesNotStartAtTheCorner) {
    // A panel along the top and one along the left.
    const sf::Vector2i at = placeInWorkArea({64, 30, 1856, 1050}, {}, INSIDE);
    EXPECT_EQ(at, sf::Vector2i(64 + (1856 - 960) / 2, 30 + (1050 - 720) / 2));
}

TEST(WindowPlacement, StartsAtTheWorkAreasEdgeWhereTheWindowIsLarger) {
    // 1366x768 less a 40-pixel panel: 728 rows for a window 741 high.
    const sf::Vector2i at = placeInWorkArea({0, 0, 1366, 728}, {1, 1, 20, 1}, INSIDE);
    EXPECT_EQ(at, sf::Vector2i((1366 - 962) / 2, 0));
    // Larger both ways: the title bar stays at the work area's top-left corner.
    EXPECT_EQ(placeInWorkArea({10, 20, 800, 600}, {}, INSIDE), sf::Vector2i(10, 20));
}

TEST(WindowPlacement, AWindowThatJustFitsTouchesBothEdges) {
    EXPECT_EQ(placeInWorkArea({0, 0, 962, 741}, {1, 1, 20, 1}, INSIDE), sf::Vector2i(0, 0));
}

std::string describe(const ScreenRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

// _NET_WORKAREA lists a rectangle per desktop; the current desktop's is used,
// the first one's where the current desktop has none listed, and the whole
// screen where the list is short or the rectangle empty. Every field differs,
// and a bogus rectangle lies after each list, never to be read.
TEST(WorkArea, TheCurrentDesktopsTheFirstOrTheWholeScreen) {
    const long buffer[] = {10, 20, 1900, 1040, 30, 40, 1850, 1010, 50, 60, 1800, 990, 9, 9, 9, 9};
    const long noWidth[] = {10, 20, 0, 1040};
    const long noHeight[] = {10, 20, 1900, 0};
    const long negative[] = {10, 20, -5, 1040};
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect first{10, 20, 1900, 1040};
    const struct {
        const char* what;
        const long* areas;
        std::size_t count;
        long current;
        ScreenRect expected;
    } cases[] = {
        {"the first desktop", buffer, 8, 0, first},
        {"the second desktop", buffer, 8, 1, {30, 40, 1850, 1010}},
        {"the third of three", buffer, 12, 2, {50, 60, 1800, 990}},
        {"one past two desktops", buffer, 8, 2, first},
        {"one past three desktops", buffer, 12, 3, first},
        {"far past the list", buffer, 4, 7, first},
        {"no current desktop", buffer, 8, -1, first},
        {"a short list", buffer, 3, 0, screen},
        {"no list", nullptr, 0, 0, screen},
        {"no width", noWidth, 4, 0, screen},
        {"no height", noHeight, 4, 0, screen},
        {"a negative width", negative, 4, 0, screen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(chooseWorkArea(c.areas, c.count, c.current, screen)),
                  describe(c.expected))
            << c.what;
    }
}

}  // namespace
