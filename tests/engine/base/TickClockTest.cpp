// Frame times of every display rate become the same 60 Hz ticks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/TickClock.h"

namespace gp {
namespace {

struct Case {
    const char* name;
    double frameSeconds;
    int frames;
    int ticks;         // in all
    int mostInAFrame;  // the most one frame got
};

TEST(TickClock, EveryDisplayRateGivesSixtyTicksASecond) {
    // 0.0166667 is about 0.00000003 s longer than a tick, so a plain sum over a million frames
    // would come out 2 ticks ahead, outside the tolerance. At 50 Hz a frame is worth 1.2 ticks, so
    // some frames must give 2.
    const std::vector<Case> cases = {
        {"60 Hz", 1.0 / 60.0, 600, 600, 1},
        {"60 Hz written with few digits", 0.0166667, 1'000'000, 1'000'000, 1},
        {"30 Hz", 1.0 / 30.0, 300, 600, 2},
        {"144 Hz", 1.0 / 144.0, 1440, 600, 1},
        {"240 Hz", 1.0 / 240.0, 2400, 600, 1},
        {"50 Hz", 1.0 / 50.0, 500, 600, 2},
    };
    for (const Case& c : cases) {
        TickClock clock;
        int ticks = 0, most = 0;
        for (int f = 0; f < c.frames; ++f) {
            const int due = clock.Advance(c.frameSeconds);
            ticks += due;
            most = std::max(most, due);
        }
        // A rate that does not divide 60 may leave the last tick a frame short of due.
        EXPECT_NEAR(ticks, c.ticks, 1) << c.name;
        EXPECT_EQ(most, c.mostInAFrame) << c.name;
        EXPECT_EQ(clock.DroppedTicks(), 0) << c.name;
    }
}

TEST(TickClock, AJitteringSixtyHertzDisplayGetsOneTickEveryFrame) {
    TickClock clock;
    for (int f = 0; f < 1000; ++f) {
        // Frames are 0.15 ms short and long in turn, the first one short. Plain adding up would
        // give 0 ticks, then 2.
        const double jitter = (f % 2 ? 1 : -1) * 0.00015;
        ASSERT_EQ(clock.Advance(1.0 / 60.0 + jitter), 1) << "frame " << f;
    }
}

TEST(TickClock, ASlowFrameRunsAtMostTheBoundAndDropsTheRest) {
    TickClock clock;
    // Half a second is 30 ticks; those above the bound are counted as dropped.
    EXPECT_EQ(clock.Advance(0.5), TickClock::MAX_TICKS_PER_FRAME);
    EXPECT_EQ(clock.DroppedTicks(), 30 - TickClock::MAX_TICKS_PER_FRAME);
    EXPECT_EQ(clock.Advance(1.0 / 60.0), 1) << "nothing of the dropped time is carried over";
    EXPECT_EQ(clock.Advance(0.0), 0);
    EXPECT_EQ(clock.Advance(-1.0), 0);
}

TEST(TickClock, TheNextTickIsDueWhenItsTimeHasCome) {
    TickClock clock;
    EXPECT_EQ(clock.Advance(0.01), 0);
    EXPECT_NEAR(clock.UntilNextTick(), 1.0 / 60.0 - 0.01, 1e-9);
    // The 0.01 s taken before is gone: had it stayed, the next 0.01 s would make 0.02 s and bring
    // a tick at once. Now it takes two more calls.
    clock.Reset();
    EXPECT_NEAR(clock.UntilNextTick(), 1.0 / 60.0, 1e-9) << "a reset forgets the time not yet taken";
    EXPECT_EQ(clock.Advance(0.01), 0);
    EXPECT_EQ(clock.Advance(0.01), 1);
}

}  // namespace
}  // namespace gp
