#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

const sf::Int64 PERIOD_US = 1000000 / 60;  // 16666 µs, rounded down

// A main loop on a scripted clock: each frame's drawing takes a chosen time,
// then the loop waits what the pacer asked for, waking up a chosen time late,
// and shows the frame (in no time).
class ScriptedLoop {
public:
    // Draws a frame in `workUs` and shows it; returns the wait asked for, in µs.
    sf::Int64 frame(sf::Int64 workUs, sf::Int64 wokeLateUs = 0) {
        now += sf::microseconds(workUs);
        const sf::Int64 wait = pacer.waitBeforeShowing(now).asMicroseconds();
        now += sf::microseconds(wait + wokeLateUs);
        return wait;
    }

    sf::Int64 nowUs() const { return now.asMicroseconds(); }

    FramePacer pacer;
    sf::Time now;
};

// Starts pacing the way the window's refusal does, then shows the first frame,
// which begins the schedule at once.
ScriptedLoop pacedLoop() {
    ScriptedLoop loop;
    loop.pacer.forcePacing();
    EXPECT_EQ(loop.frame(3000), 0);
    return loop;
}

TEST(FramePacer, WorkingVsyncIsLeftAlone) {
    FramePacer pacer;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(pacer.waitBeforeShowing(sf::microseconds(i * 1000000 / 144)), sf::Time::Zero);
    }
    EXPECT_FALSE(pacer.isPacing());
}

TEST(FramePacer, FramesFasterThanAnyScreenStartPacing) {
    ScriptedLoop loop;
    for (int i = 0; i < FramePacer::fastFramesToPace; ++i) {
        EXPECT_FALSE(loop.pacer.isPacing());
        EXPECT_EQ(loop.frame(500), 0);
    }
    EXPECT_TRUE(loop.pacer.isPacing());
    EXPECT_EQ(loop.frame(4000), PERIOD_US - 4000);
    EXPECT_EQ(loop.frame(20000), 0);
}

TEST(FramePacer, OnlyFramesFasterThanA400HzScreenCount) {
    // A 360 Hz screen's synced frames are left alone, and so are a 400 Hz
    // one's; 500 a second cannot be a screen.
    const struct {
        sf::Int64 frameUs;
        bool paces;
    } cases[] = {{1000000 / 360, false},
                 {FramePacer::fastestRefreshMicroseconds, false},
                 {1000000 / 500, true}};
    for (const auto& k : cases) {
        FramePacer pacer;
        for (int i = 1; i <= 200; ++i) {
            pacer.waitBeforeShowing(sf::microseconds(i * k.frameUs));
        }
        EXPECT_EQ(pacer.isPacing(), k.paces) << k.frameUs;
    }
}

TEST(FramePacer, AWindowThatCannotSyncIsPacedAtOnce) {
    ScriptedLoop loop = pacedLoop();
    EXPECT_TRUE(loop.pacer.isPacing());
    EXPECT_EQ(loop.frame(4000), PERIOD_US - 4000);
}

TEST(FramePacer, AnOccasionalFastFrameDoesNotCount) {
    ScriptedLoop loop;
    for (int i = 0; i < 100; ++i) {
        loop.frame(i % 10 == 0 ? 7000 : 500);
    }
    EXPECT_FALSE(loop.pacer.isPacing());
}

TEST(FramePacer, OnlyFastFramesInARowCount) {
    // The count starts again after every slow frame: one short of the run
    // after it is not enough.
    for (const int fastAfterSlow :
         {FramePacer::fastFramesToPace - 1, FramePacer::fastFramesToPace}) {
        ScriptedLoop loop;
        for (int i = 0; i < 5; ++i) {
            loop.frame(500);
        }
        loop.frame(7000);
        for (int i = 0; i < fastAfterSlow; ++i) {
            loop.frame(500);
        }
        EXPECT_EQ(loop.pacer.isPacing(), fastAfterSlow == FramePacer::fastFramesToPace)
            << fastAfterSlow;
    }
}

// Each row is a run of frames after the schedule began: the work of each
// frame, how late its wait ended, and the wait the pacer must ask for.
struct ScheduleCase {
    const char* name;
    std::vector<sf::Int64> workUs;
    std::vector<sf::Int64> wokeLateUs;
    std::vector<sf::Int64> expectedWaitUs;
};

void PrintTo(const ScheduleCase& row, std::ostream* out) {
    *out << row.name;
}

class FramePacerSchedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(FramePacerSchedule, WaitsUntilTheFrameIsDue) {
    const ScheduleCase& row = GetParam();
    ScriptedLoop loop = pacedLoop();
    for (size_t i = 0; i < row.workUs.size(); ++i) {
        EXPECT_EQ(loop.frame(row.workUs[i], row.wokeLateUs[i]), row.expectedWaitUs[i])
            << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FramePacerSchedule,
    testing::Values(
        // The first frame of the schedule asked for no wait, so the next frame
        // is due one period after it was ready, whatever the work takes.
        ScheduleCase{"Steady", {3000, 3000, 5000}, {0, 0, 0}, {13666, 13667, 11667}},
        // A wake-up 900 µs late is taken off the next wait, not added to the
        // frame period.
        ScheduleCase{"LateWakeUpIsMadeUp", {3000, 3000, 3000}, {900, 0, 0}, {13666, 12767, 13667}},
        // A frame that took longer than a period has no wait, and the one
        // after it waits less to catch the schedule up.
        ScheduleCase{
            "SlowFrameIsMadeUp", {3000, 20000, 3000, 3000}, {0, 0, 0, 0}, {13666, 0, 10334, 13666}},
        // More than a whole period behind: the schedule starts again from the
        // frame that came late, with no rush of frames to catch up.
        ScheduleCase{"StallRestartsTheSchedule",
                     {3000, 500000, 3000, 3000},
                     {0, 0, 0, 0},
                     {13666, 0, 13666, 13667}},
        ScheduleCase{
            "OversleptRestartsTheSchedule", {3000, 3000, 3000}, {40000, 0, 0}, {13666, 0, 13666}}),
    [](const testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

// Over a minute of frames of uneven work and uneven wake-ups, every 60th frame
// is due on a whole second of the schedule: the period's rounding to whole
// microseconds never adds up.
TEST(FramePacer, SixtyFramesSpanExactlyOneSecond) {
    ScriptedLoop loop = pacedLoop();
    const sf::Int64 firstShown = loop.nowUs();
    for (int i = 1; i <= 60 * 60; ++i) {
        const sf::Int64 late = (i * 104729) % 3000;
        loop.frame(2000 + (i * 7919) % 9000, late);
        if (i % 60 == 0) {
            ASSERT_EQ(loop.nowUs() - late - firstShown, i / 60 * sf::Int64{1000000})
                << "frame " << i;
        }
    }
}

}  // namespace
