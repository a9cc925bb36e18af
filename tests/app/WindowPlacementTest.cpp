#include <gtest/gtest.h>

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

TEST(WorkArea, TakesTheCurrentDesktops) {
    const long areas[] = {0, 0, 1920, 1040, 0, 30, 1920, 1050};
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect second = chooseWorkArea(areas, 8, 1, screen);
    EXPECT_EQ(second.top, 30);
    EXPECT_EQ(second.height, 1050);
    EXPECT_EQ(chooseWorkArea(areas, 8, 0, screen).height, 1040);
}

TEST(WorkArea, TheFirstDesktopsWhereTheCurrentOneHasNone) {
    const long areas[] = {0, 0, 1920, 1040};
    const ScreenRect screen{0, 0, 1920, 1080};
    EXPECT_EQ(chooseWorkArea(areas, 4, 3, screen).height, 1040);
    EXPECT_EQ(chooseWorkArea(areas, 4, -1, screen).height, 1040);
}

TEST(WorkArea, TheWholeScreenWithoutOne) {
    const ScreenRect screen{0, 0, 1366, 768};
    EXPECT_EQ(chooseWorkArea(nullptr, 0, 0, screen).height, 768);
    const long shortList[] = {0, 0, 1366};
    EXPECT_EQ(chooseWorkArea(shortList, 3, 0, screen).width, 1366);
    const long empty[] = {0, 0, 0, 0};
    EXPECT_EQ(chooseWorkArea(empty, 4, 0, screen).width, 1366);
    EXPECT_EQ(chooseWorkArea(empty, 4, 0, screen).height, 768);
}

}  // namespace
