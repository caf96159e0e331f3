#include <gtest/gtest.h>

#include "platform/window/FramePacer.h"

namespace {

using Platform::FramePacer;

struct Step {
    double presentedAt;  // seconds
    bool motion;
    double expectedSleep;
};

void Play(FramePacer& pacer, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        SCOPED_TRACE(s.presentedAt);
        EXPECT_NEAR(pacer.SleepAfterPresent(s.presentedAt, s.motion), s.expectedSleep, 1e-9);
    }
}

TEST(FramePacerTest, QuickFramesWaitForTheDisplaysRateLateOnesDoNotRush) {
    FramePacer pacer(50.0);  // 20 ms frames
    Play(pacer, {
                    {1.000, true, 0.000},  // the first frame starts the schedule
                    {1.005, true, 0.015},  // a quick frame waits for its slot at 1.020
                    {1.021, true, 0.019},  // on time: the next slot is 1.040
                    {1.075, true, 0.000},  // late: go on at once, no burst of frames to catch up
                    {1.080, true, 0.015},  // slots now run from 1.075
                    {1.115, true, 0.000},  // a present that already waited for the display: nothing left
                });
    EXPECT_DOUBLE_EQ(FramePacer(0.0).period(), 1.0 / 60.0);  // unknown rates count as 60 Hz
}

TEST(FramePacerTest, AStillScreenRestsAtThirtyAndMotionBringsTheDisplaysRateBack) {
    FramePacer pacer(60.0);
    const double rest = 1.0 / 30.0, full = 1.0 / 60.0;
    Play(pacer, {
                    {1.000, false, 0.0},
                    {1.005, false, rest - 0.005},  // nothing moves: a 30 Hz slot
                    {1.0 + rest + 0.005, false, rest - 0.005},
                    // A finger lands: the next slot is one display frame after this one's start.
                    {1.0 + 2 * rest + 0.005, true, full - 0.005},
                    {1.0 + 2 * rest + full + 0.005, false, full - 0.005},  // held at 60 Hz a moment
                });
    EXPECT_FALSE(pacer.resting());
    // Once the hold is over the screen rests again.
    const double later = 1.0 + 2 * rest + full + FramePacer::kHoldSeconds + 0.1;
    EXPECT_DOUBLE_EQ(pacer.SleepAfterPresent(later, false), 0.0);  // late, so at once
    EXPECT_TRUE(pacer.resting());
    EXPECT_NEAR(pacer.SleepAfterPresent(later + 0.005, false), rest - 0.005, 1e-9);
    // A display slower than the resting rate is never slowed further.
    EXPECT_DOUBLE_EQ(FramePacer(24.0).restPeriod(), 1.0 / 24.0);
}

}  // namespace
