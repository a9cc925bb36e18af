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

// Two 1920x1080 monitors side by side under one 3840x1080 screen, with a
// 40-pixel panel along the bottom of both: X gives one work area for them all.
const ScreenRect WIDE{0, 0, 3840, 1080};
const ScreenRect LEFT{0, 0, 1920, 1080};
const ScreenRect RIGHT{1920, 0, 1920, 1080};

TEST(MonitorShare, TheWorkAreaClippedToEachMonitor) {
    const ScreenRect spanning{0, 0, 3840, 1040};
    EXPECT_EQ(describe(shareOfWorkArea(spanning, LEFT, WIDE)), "0,0 1920x1040");
    EXPECT_EQ(describe(shareOfWorkArea(spanning, RIGHT, WIDE)), "1920,0 1920x1040");
    // A panel down the left edge of the left monitor only.
    const ScreenRect docked{64, 0, 3776, 1080};
    EXPECT_EQ(describe(shareOfWorkArea(docked, LEFT, WIDE)), "64,0 1856x1080");
    EXPECT_EQ(describe(shareOfWorkArea(docked, RIGHT, WIDE)), "1920,0 1920x1080");
}

TEST(MonitorShare, AWorkAreaThatSaysNothingOfTheMonitorGivesTheWholeMonitor) {
    const ScreenRect screen{0, 0, 1280, 1024};
    const struct {
        const char* what;
        ScreenRect area;
        ScreenRect monitor;
        const char* expected;
    } cases[] = {
        // Left behind by a window manager for a larger screen.
        {"larger than the screen", {0, 0, 3840, 2160}, screen, "0,0 1280x1024"},
        {"past the screen's right edge", {640, 30, 1280, 994}, screen, "0,0 1280x1024"},
        {"past the bottom edge", {0, 512, 1280, 1024}, screen, "0,0 1280x1024"},
        {"before the left edge", {-100, 0, 1280, 1024}, screen, "0,0 1280x1024"},
        {"above the top edge", {0, -30, 1280, 1024}, screen, "0,0 1280x1024"},
        {"wholly beside the monitor", {0, 0, 600, 1024}, {640, 0, 640, 1024}, "640,0 640x1024"},
        {"a monitor partly off the screen",
         {0, 0, 1280, 1024},
         {640, 0, 1280, 1024},
         "640,0 640x1024"},
        {"a monitor wholly off the screen",
         {0, 0, 1280, 1000},
         {2000, 0, 800, 600},
         "0,0 1280x1024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(shareOfWorkArea(c.area, c.monitor, screen)), c.expected) << c.what;
    }
}

DesktopLayout twoMonitors(bool secondPrimary) {
    DesktopLayout layout;
    layout.monitors = {Monitor{LEFT, {0, 0, 1920, 1040}, !secondPrimary},
                       Monitor{RIGHT, {1920, 0, 1920, 1040}, secondPrimary}};
    return layout;
}

// The same choice on X and on Windows: the monitor holding the pointer, else
// the primary one, else the first.
TEST(MonitorChoice, ThePointersThePrimaryOrTheFirst) {
    const struct {
        const char* what;
        bool pointerKnown;
        sf::Vector2i pointer;
        bool secondPrimary;
        bool anyPrimary;
        std::size_t expected;
    } cases[] = {
        {"the pointer on the left", true, {100, 500}, true, true, 0},
        {"the pointer on the right", true, {2500, 500}, false, true, 1},
        {"the pointer at the right one's first column", true, {1920, 0}, false, true, 1},
        {"the pointer at the left one's last pixel", true, {1919, 1079}, true, true, 0},
        {"the pointer below both: the primary", true, {100, 1080}, true, true, 1},
        {"the pointer left of both: the primary", true, {-1, 500}, true, true, 1},
        {"no pointer: the primary", false, {100, 500}, true, true, 1},
        {"no pointer, no primary: the first", false, {2500, 500}, true, false, 0},
    };
    for (const auto& c : cases) {
        DesktopLayout layout = twoMonitors(c.secondPrimary);
        layout.pointerKnown = c.pointerKnown;
        layout.pointer = c.pointer;
        if (!c.anyPrimary) {
            layout.monitors[0].primary = layout.monitors[1].primary = false;
        }
        EXPECT_EQ(chooseMonitor(layout), c.expected) << c.what;
    }
}

TEST(MonitorChoice, TheWindowCentredInTheChosenMonitorsShare) {
    DesktopLayout layout = twoMonitors(false);
    layout.pointerKnown = true;
    layout.pointer = sf::Vector2i(3000, 10);
    EXPECT_EQ(placeOnDesktop(layout, {1, 1, 20, 1}, INSIDE),
              sf::Vector2i(1920 + (1920 - 962) / 2, (1040 - 741) / 2));
}

// A 2560x1440 monitor beside a 1920x1080 one whose top is 360 lower.
TEST(MonitorChoice, WholeOnOneMonitorOnlyWhereOneShareHoldsItAll) {
    DesktopLayout layout;
    layout.monitors = {Monitor{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true},
                       Monitor{{2560, 360, 1920, 1080}, {2560, 360, 1920, 1040}, false}};
    const struct {
        const char* what;
        ScreenRect outer;
        bool expected;
    } cases[] = {
        {"on the large one", {800, 300, 962, 741}, true},
        {"touching the large one's every edge", {0, 0, 2560, 1400}, true},
        {"on the small one", {3039, 509, 962, 741}, true},
        {"touching the small one's every edge", {2560, 360, 1920, 1040}, true},
        {"across the seam", {2000, 500, 962, 741}, false},
        {"a pixel past the large one's right edge", {1599, 300, 962, 741}, false},
        {"a pixel into the large one's panel", {800, 660, 962, 741}, false},
        {"a pixel above the small one", {3039, 359, 962, 741}, false},
        {"a pixel left of the large one", {-1, 300, 962, 741}, false},
        {"a pixel above the large one", {800, -1, 962, 741}, false},
        {"a pixel past the small one's right edge", {3519, 509, 962, 741}, false},
        {"a frame that could not be read", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeOnOneMonitor(c.outer, layout), c.expected) << c.what;
    }
}

}  // namespace
