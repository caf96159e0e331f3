#include <gtest/gtest.h>

#include "platform/render/ScreenRest.h"

namespace {

using Platform::ScreenRest;

// Runs `seconds` of 1/60 s frames at a time scale of 1.
void RunFor(ScreenRest& rest, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rest.Advance(1.0 / 60.0, 1.0 / 60.0);
}

TEST(ScreenRestTest, TheRippleEasesToAStopAndGoesOnFromThereWhenWoken) {
    ScreenRest rest;
    struct Point {
        double at;  // seconds since the wake
        double speed;
    };
    // Full speed for the first second, then down to a stop over the next.
    const Point points[] = {{0.5, 1.0}, {1.0, 1.0}, {1.5, 0.5}, {1.75, 0.25}, {2.05, 0.0}, {10.0, 0.0}};
    double done = 0.0;
    for (const Point& p : points) {
        SCOPED_TRACE(p.at);
        RunFor(rest, p.at - done);
        done = p.at;
        EXPECT_NEAR(rest.speed(), p.speed, 1e-6);
        EXPECT_EQ(rest.rippling(), p.speed > 0.0);
    }
    // A second at full speed and the eased one counting half: 1.5 s of water time, which then stands.
    const double stood = rest.rippleTime();
    EXPECT_NEAR(stood, 1.5, 1e-6);

    rest.Wake();
    EXPECT_TRUE(rest.rippling()) << "the very next frame is drawn";
    rest.Advance(1.0 / 60.0, 1.0 / 60.0);
    EXPECT_NEAR(rest.rippleTime(), stood + 1.0 / 60.0, 1e-9) << "no jump over the time at rest";

    // Game time that stands (a pause) stands the water too, though the real seconds count to rest.
    ScreenRest paused;
    for (int i = 0; i < 60; ++i) paused.Advance(1.0 / 60.0, 0.0);
    EXPECT_DOUBLE_EQ(paused.rippleTime(), 0.0);
    EXPECT_TRUE(paused.rippling());
}

}  // namespace
