#include "app/SystemClock.h"

#include <gtest/gtest.h>

#include <SFML/System/Clock.hpp>
#include <algorithm>
#include <ctime>

namespace {

sf::Time threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return sf::microseconds(sf::Int64(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}

// Where vsync is refused, the real clock holds each frame until it is due: no
// wait ends before its time, so twelve frames after the first cannot be shown
// in less than twelve periods, however busy the machine. And it sleeps while it
// waits, which is what pacing is for: a game that spun a core between frames
// would drain a laptop. A spinning wait burns nearly all of its wall time; a
// sleeping one next to none, however slow the machine, so half is a safe line.
// How close to their times the frames land is the benchmark's business.
TEST(SystemClock, PacedFramesComeNoSoonerThanSixtyASecondAndSleepBetween) {
    SystemClock clock;
    EXPECT_FALSE(clock.pacesFrames());
    clock.vsyncUnavailable();
    EXPECT_TRUE(clock.pacesFrames());
    sf::Clock wall;
    const sf::Time cpuBefore = threadCpuTime();
    for (int frame = 0; frame <= 12; ++frame) {
        clock.passStarting();
        clock.frameReady();
    }
    const sf::Time cpu = threadCpuTime() - cpuBefore;
    const sf::Time elapsed = wall.getElapsedTime();
    EXPECT_GE(elapsed.asMicroseconds(), 12 * 1000000 / 60);
    EXPECT_LT(cpu.asMicroseconds(), elapsed.asMicroseconds() / 2);
}

// A clock whose time moves only by the frame's drawing, its sleeps (which end
// as early or as late as a case says) and a microsecond for each reading or
// yield, so a test sees exactly when each paced frame would be shown.
class ScriptedTimeClock : public SystemClock {
public:
    explicit ScriptedTimeClock(sf::Time sleepError) : sleepError(sleepError) {}

    mutable sf::Time time;
    int sleeps = 0;
    int yields = 0;

protected:
    sf::Time now() const override { return time += sf::microseconds(1); }
    void sleep(sf::Time duration) override {
        ++sleeps;
        time += std::max(duration + sleepError, sf::Time::Zero);
    }
    void yield() override {
        ++yields;
        time += sf::microseconds(1);
    }

private:
    sf::Time sleepError;
};

struct SleepCase {
    const char* what;
    sf::Time sleepError;
    bool yields;
    // How far after its due time every frame is shown.
    sf::Time lateBy;
};

// Each pass sleeps until it starts and its frame until it is due, never
// spinning where the sleep is exact or late (a core kept busy at 60 frames a
// second drains a laptop), and
// lands on the 60-a-second grid: a sleep that ends early is yielded out to the
// due time, one that lands late is made up by the next wait, not added up.
// Sleeps that always end late make every pass that much longer: until the
// pacer has learnt it, a frame may be ready after its due time and is shown at
// once, never later than the late sleep would have shown it.
TEST(SystemClock, EachPacedFrameSleepsUntilItIsDue) {
    const SleepCase cases[] = {
        {"exact", sf::Time::Zero, false, sf::Time::Zero},
        {"a millisecond early, as whole-millisecond sleeps end", sf::milliseconds(-1), true,
         sf::Time::Zero},
        {"300 us late", sf::microseconds(300), false, sf::microseconds(300)},
    };
    const sf::Time drawing = sf::milliseconds(5);
    const int frames = 60;
    const int learnt = 48;
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTimeClock clock(c.sleepError);
        clock.vsyncUnavailable();
        clock.passStarting();
        clock.time += drawing;
        clock.frameReady();
        const sf::Time scheduleStart = clock.time;
        for (int frame = 1; frame <= frames; ++frame) {
            if (frame == learnt + 1) {
                clock.sleeps = 0;
            }
            clock.passStarting();
            clock.time += drawing;
            clock.frameReady();
            const sf::Time due = scheduleStart + sf::microseconds(frame * 1000000 / 60);
            EXPECT_GE(clock.time, frame > learnt ? due + c.lateBy : due) << "frame " << frame;
            EXPECT_LE(clock.time, due + c.lateBy + sf::microseconds(10)) << "frame " << frame;
        }
        // Once before the pass starts, once before its frame is shown.
        EXPECT_EQ(clock.sleeps, 2 * (frames - learnt));
        EXPECT_EQ(clock.yields > 0, c.yields);
    }
}

}  // namespace
