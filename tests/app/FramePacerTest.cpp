#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

const sf::Int64 PERIOD_US = 1000000 / 60;  // 16666 µs, rounded down

// A main loop on a scripted clock: each pass starts when the pacer says, its
// reading, updating and drawing take a chosen time, then the loop waits what
// the pacer asked for, waking up a chosen time late, and shows the frame (in
// no time).
class ScriptedLoop {
public:
    // Runs a pass whose frame takes `workUs` and shows it; returns the wait
    // asked for before showing, in µs.
    sf::Int64 frame(sf::Int64 workUs, sf::Int64 wokeLateUs = 0) {
        now += pacer.waitBeforeStarting(now);
        startedUs = now.asMicroseconds();
        now += sf::microseconds(workUs);
        const sf::Int64 wait = pacer.waitBeforeShowing(now).asMicroseconds();
        now += sf::microseconds(wait + wokeLateUs);
        return wait;
    }

    sf::Int64 nowUs() const { return now.asMicroseconds(); }

    FramePacer pacer;
    sf::Time now;
    sf::Int64 startedUs = 0;
};

// Starts pacing the way the window's refusal does, then shows the first frame,
// which begins the schedule at once.
ScriptedLoop pacedLoop(sf::Int64 workUs = 3000) {
    ScriptedLoop loop;
    loop.pacer.forcePacing();
    EXPECT_EQ(loop.frame(workUs), 0);
    return loop;
}

TEST(FramePacer, WorkingVsyncIsLeftAlone) {
    FramePacer pacer;
    for (int i = 0; i < 200; ++i) {
        const sf::Time frameStart = sf::microseconds(i * 1000000 / 144);
        EXPECT_EQ(pacer.waitBeforeStarting(frameStart), sf::Time::Zero);
        EXPECT_EQ(pacer.waitBeforeShowing(frameStart + sf::milliseconds(3)), sf::Time::Zero);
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
    // The frame that started pacing began the schedule; the next waits for its time.
    EXPECT_GT(loop.frame(500), 0);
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
    const sf::Int64 firstShown = loop.nowUs();
    loop.frame(3000);
    EXPECT_EQ(loop.nowUs() - firstShown, PERIOD_US);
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
// pass, how late its wait before showing ended, and when its frame must be
// shown, counted from the first frame shown. The pacer learnt from the first
// frame that a pass takes 3 ms.
struct ScheduleCase {
    const char* name;
    std::vector<sf::Int64> workUs;
    std::vector<sf::Int64> wokeLateUs;
    std::vector<sf::Int64> expectedShownUs;
};

void PrintTo(const ScheduleCase& row, std::ostream* out) {
    *out << row.name;
}

class FramePacerSchedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(FramePacerSchedule, ShowsEachFrameWhenItIsDue) {
    const ScheduleCase& row = GetParam();
    ScriptedLoop loop = pacedLoop();
    const sf::Int64 firstShown = loop.nowUs();
    for (size_t i = 0; i < row.workUs.size(); ++i) {
        loop.frame(row.workUs[i], row.wokeLateUs[i]);
        EXPECT_EQ(loop.nowUs() - firstShown, row.expectedShownUs[i]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FramePacerSchedule,
    testing::Values(
        // Each frame is due one period after the one before was due; a pass
        // slower than the estimate by less than the margin is still on time.
        ScheduleCase{
            "Steady", {3000, 3000, 3000, 3200}, {0, 0, 0, 0}, {16666, 33333, 50000, 66666}},
        // A wake-up 900 µs late shows that frame late, not the next ones: it
        // is not added to the frame period.
        ScheduleCase{"LateWakeUpIsMadeUp", {3000, 3000, 3000}, {900, 0, 0}, {17566, 33333, 50000}},
        // A pass far slower than the estimate is shown when it is ready, and
        // the next one, started at once, too; the one after is on the beat.
        ScheduleCase{"SlowFrameIsMadeUp",
                     {3000, 19500, 3000, 3000},
                     {0, 0, 0, 0},
                     {16666, 49583, 52583, 66666}},
        // More than a whole period behind: the schedule starts again from the
        // frame that came late, with no rush of frames to catch up.
        ScheduleCase{"StallRestartsTheSchedule",
                     {3000, 500000, 3000, 3000},
                     {0, 0, 0, 0},
                     {16666, 530083, 546749, 563416}},
        ScheduleCase{"OversleptRestartsTheSchedule",
                     {3000, 3000, 3000},
                     {40000, 0, 0},
                     {56666, 59666, 76332}}),
    [](const testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

// A pass that costs 4 ms starts 4 ms and the margin before its frame is due,
// so the input it reads is that old when the frame is shown; and its frame is
// shown within the margin of its due time, however late the wait ends within
// the margin.
TEST(FramePacer, APacedPassStartsItsCostAndTheMarginBeforeItsFrameIsDue) {
    const sf::Int64 margin = FramePacer::marginMicroseconds;
    for (const sf::Int64 wokeLate : {sf::Int64{0}, margin / 2, margin}) {
        ScriptedLoop loop = pacedLoop(4000);
        const sf::Int64 firstShown = loop.nowUs();
        for (int i = 1; i <= 12; ++i) {
            loop.frame(4000, wokeLate);
            const sf::Int64 due = firstShown + i * 1000000 / 60;
            EXPECT_EQ(loop.pacer.passEstimate(), sf::milliseconds(4)) << "frame " << i;
            EXPECT_EQ(loop.startedUs, due - 4000 - margin) << "frame " << i;
            EXPECT_GE(loop.nowUs(), due) << "frame " << i;
            EXPECT_LE(loop.nowUs(), due + margin) << "frame " << i;
        }
    }
}

// After a pass that overran its estimate, the next starts earlier before its
// due time, and the estimate then comes down again as the passes stay quick.
TEST(FramePacer, AfterAnOverrunTheNextPassStartsEarlier) {
    ScriptedLoop loop = pacedLoop(4000);
    const sf::Int64 firstShown = loop.nowUs();
    auto leadOf = [&](int frame) { return firstShown + frame * 1000000 / 60 - loop.startedUs; };
    loop.frame(4000);
    const sf::Int64 steadyLead = leadOf(1);
    loop.frame(7000);
    EXPECT_EQ(leadOf(2), steadyLead);
    loop.frame(4000);
    const sf::Int64 leadAfterOverrun = leadOf(3);
    EXPECT_GT(leadAfterOverrun, steadyLead);
    for (int i = 4; i < 120; ++i) {
        loop.frame(4000);
    }
    EXPECT_LT(leadOf(119), leadAfterOverrun);
    EXPECT_LE(leadOf(119), steadyLead + 100);
}

// Passes of uneven cost: the estimate comes to cover nine in ten of them, so
// that a frame is late only for the slowest passes, and only by what they took
// beyond it.
TEST(FramePacer, TheEstimateCoversNineInTenPasses) {
    ScriptedLoop loop = pacedLoop(3000);
    int slower = 0;
    for (int i = 1; i <= 1200; ++i) {
        // 3.0 to 3.9 ms in a scrambled order.
        const sf::Int64 work = 3000 + (i * 7 % 10) * 100;
        if (i > 600 && work > loop.pacer.passEstimate().asMicroseconds()) {
            ++slower;
        }
        loop.frame(work);
    }
    EXPECT_GE(slower, 600 * 5 / 100);
    EXPECT_LE(slower, 600 * 15 / 100);
}

// One slow pass among quick ones shows its frame late but leaves the passes
// after it starting almost as late as before: it does not add its length to
// every frame's latency for the next second. A stall far longer than a frame
// (the machine busy elsewhere for a fifth of a second) counts as one period.
TEST(FramePacer, ALoneStallHardlyMovesTheEstimate) {
    for (const sf::Int64 stall : {sf::Int64{16000}, sf::Int64{200000}}) {
        ScriptedLoop loop = pacedLoop(4000);
        for (int i = 0; i < 60; ++i) {
            loop.frame(4000 + (i % 2) * 200);
        }
        const sf::Time before = loop.pacer.passEstimate();
        loop.frame(stall);
        EXPECT_GT(loop.pacer.passEstimate(), before) << stall;
        EXPECT_LT(loop.pacer.passEstimate(), before + sf::milliseconds(1)) << stall;
    }
}

// Over a minute of passes of uneven work and uneven wake-ups, every 60th frame
// is due on a whole second of the schedule: the period's rounding to whole
// microseconds never adds up.
TEST(FramePacer, SixtyFramesSpanExactlyOneSecond) {
    ScriptedLoop loop = pacedLoop();
    const sf::Int64 firstShown = loop.nowUs();
    for (int i = 1; i <= 60 * 60; ++i) {
        const sf::Int64 late = (i * 104729) % 3000;
        // The frames checked are quick enough to be ready before they are due.
        loop.frame(i % 60 == 0 ? 2000 : 2000 + (i * 7919) % 9000, late);
        if (i % 60 == 0) {
            ASSERT_EQ(loop.nowUs() - late - firstShown, i / 60 * sf::Int64{1000000})
                << "frame " << i;
        }
    }
}

}  // namespace
