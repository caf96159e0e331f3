#include <gtest/gtest.h>

#include "platform/window/FramePacer.h"

namespace {

using Platform::FramePacer;

TEST(FramePacerTest, QuickFramesWaitForTheDisplaysRateLateOnesDoNotRush) {
    FramePacer pacer(50.0);  // 20 ms frames
    struct Step {
        double presentedAt;  // seconds
        double expectedSleep;
    };
    const Step steps[] = {
        {1.000, 0.000},  // the first frame starts the schedule
        {1.005, 0.015},  // a quick frame waits for its slot at 1.020
        {1.021, 0.019},  // on time: the next slot is 1.040
        {1.075, 0.000},  // late: go on at once, no burst of frames to catch up
        {1.080, 0.015},  // slots now run from 1.075
        {1.115, 0.000},  // a present that already waited for the display finds nothing left to sleep
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.presentedAt);
        EXPECT_NEAR(pacer.SleepAfterPresent(s.presentedAt), s.expectedSleep, 1e-9);
    }
    EXPECT_DOUBLE_EQ(FramePacer(0.0).period(), 1.0 / 60.0);  // unknown rates count as 60 Hz
}

}  // namespace
