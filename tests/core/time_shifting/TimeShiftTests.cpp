#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/time_shifting/TimeController.h"
#include "core/time_shifting/TimeShift.h"
#include "platform/loop/Time.h"
#include "platform/tween/Easing.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::TimeShifting;
using Platform::Ease;
using Platform::Time;
using Walkers::Test::GameFixture;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TimeShiftTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        Platform::GameObject::Create("Time")->AddComponent<TimeController>();
        _time = TimeController::Instance();
        ASSERT_NE(_time, nullptr);
    }

    /// The demo's shift: hold 1, legs 0.5 and 0.5, in-out sine both ways.
    std::shared_ptr<TimeShift> Add(float target, float hold = 1.0f) {
        return _time->AddTimeShift(
            std::make_shared<TimeShift>(target, hold, 0.5f, 0.5f, Ease::InOutSine, Ease::InOutSine));
    }

    /// One frame; checks the controller applied the lowest value the listed shifts had when it began.
    void Frame() {
        float lowest = 1.0f;
        for (const auto& shift : _time->TimeShifts()) lowest = std::min(lowest, shift->CurrentTimeScale());
        Tick();
        ASSERT_FLOAT_EQ(Time::TimeScale(), lowest);
    }

    /// Frames while `condition` holds (at most `limit`); gives the real seconds they took.
    template <class Condition>
    float RunWhile(Condition condition, int limit = 2000) {
        float seconds = 0.0f;
        for (int i = 0; i < limit && condition(); ++i) {
            Frame();
            seconds += kFrame;
        }
        return seconds;
    }

    TimeController* _time = nullptr;
};

TEST_F(TimeShiftTest, WithNoShiftTheScaleIsOneEveryFrame) {
    for (float other : {0.3f, 0.0f, 2.0f}) {
        Time::SetTimeScale(other);
        Tick();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(TimeShiftTest, AShiftEasesDownHoldsAndEasesBack) {
    std::shared_ptr<TimeShift> shift = Add(0.5f);
    EXPECT_FLOAT_EQ(shift->CurrentTimeScale(), 1.0f);

    // First leg: the in-out sine curve over the scaled time the tween has run.
    float scaled = 0.0f;
    while (scaled + Time::DeltaTime() < 0.5f - 1e-4f) {
        Frame();
        scaled += Time::DeltaTime();
        if (scaled >= 0.5f) break;
        SCOPED_TRACE(scaled);
        EXPECT_NEAR(shift->CurrentTimeScale(),
                    1.0f - 0.5f * Platform::Easing::Evaluate(Ease::InOutSine, scaled / 0.5f), 1e-4f);
    }
    RunWhile([&] { return shift->CurrentTimeScale() > 0.5f; });
    EXPECT_FLOAT_EQ(shift->CurrentTimeScale(), 0.5f);

    // The hold is 1 s of scaled time, which at half speed is 2 s of real time.
    const float hold = RunWhile([&] { return shift->CurrentTimeScale() == 0.5f; });
    EXPECT_NEAR(hold, 2.0f, 2.5f * kFrame);

    // The return leg only rises, up to exactly 1.
    float last = shift->CurrentTimeScale();
    RunWhile([&] {
        EXPECT_GE(shift->CurrentTimeScale(), last);
        last = shift->CurrentTimeScale();
        return !shift->IsEnded();
    });
    EXPECT_FLOAT_EQ(shift->CurrentTimeScale(), 1.0f);
    // It counts for one last frame, then it is gone and the scale stays at 1.
    Frame();
    EXPECT_TRUE(_time->TimeShifts().empty());
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    }
}

TEST_F(TimeShiftTest, SeveralShiftsGiveTheLowestValueEachFrame) {
    std::shared_ptr<TimeShift> soft = Add(0.5f);
    for (int i = 0; i < 20; ++i) Frame();
    std::shared_ptr<TimeShift> deep = Add(0.2f);
    bool deepWasLower = false;
    bool softWasLower = false;
    RunWhile([&] {
        if (!soft->IsEnded() && !deep->IsEnded()) {
            deepWasLower |= deep->CurrentTimeScale() < soft->CurrentTimeScale();
            softWasLower |= soft->CurrentTimeScale() < deep->CurrentTimeScale();
        }
        return !_time->TimeShifts().empty();
    });
    // The later, deeper one started above the first one and went below it.
    EXPECT_TRUE(deepWasLower);
    EXPECT_TRUE(softWasLower);
    EXPECT_TRUE(soft->IsEnded() && deep->IsEnded());
}

TEST_F(TimeShiftTest, AbortInTheFirstLegHoldsTheValueReachedThenReturns) {
    std::shared_ptr<TimeShift> shift = Add(0.2f);
    for (int i = 0; i < 10; ++i) Frame();
    const float reached = shift->CurrentTimeScale();
    ASSERT_LT(reached, 1.0f);
    ASSERT_GT(reached, 0.2f);
    shift->Abort();
    EXPECT_FALSE(shift->IsEnded());
    // Held for the hold's 1 s of scaled time at that value.
    const float hold = RunWhile([&] { return shift->CurrentTimeScale() == reached; });
    EXPECT_NEAR(hold, 1.0f / reached, 2.5f * kFrame);
    RunWhile([&] { return !shift->IsEnded(); });
    EXPECT_FLOAT_EQ(shift->CurrentTimeScale(), 1.0f);
    Frame();
    EXPECT_TRUE(_time->TimeShifts().empty());
}

TEST_F(TimeShiftTest, AbortLaterEndsAtOnceAndCountsOneLastFrame) {
    for (const bool inReturnLeg : {false, true}) {
        SCOPED_TRACE(inReturnLeg ? "return leg" : "hold");
        std::shared_ptr<TimeShift> gentle = Add(0.8f, 30.0f);  // stays at 0.8 throughout
        std::shared_ptr<TimeShift> shift = Add(0.5f);
        RunWhile([&] { return shift->CurrentTimeScale() > 0.5f; });
        for (int i = 0; i < 10; ++i) Frame();
        if (inReturnLeg) RunWhile([&] { return shift->CurrentTimeScale() < 0.6f; });
        const float last = shift->CurrentTimeScale();
        ASSERT_LT(last, 0.8f);
        ASSERT_EQ(last == 0.5f, !inReturnLeg);
        shift->Abort();
        EXPECT_TRUE(shift->IsEnded());
        Frame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), last);
        EXPECT_FLOAT_EQ(shift->CurrentTimeScale(), last);
        ASSERT_EQ(_time->TimeShifts().size(), 1u);
        Frame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 0.8f);
        gentle->Abort();
        gentle->Abort();  // a second abort changes nothing
        Frame();
        Frame();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_TRUE(_time->TimeShifts().empty());
    }
}

TEST_F(TimeShiftTest, AShiftThatWasNeverAddedHasNoEffect) {
    auto loose = std::make_shared<TimeShift>(0.1f, 1.0f, 0.5f, 0.5f, Ease::Linear, Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        Tick();
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    }
    EXPECT_LT(loose->CurrentTimeScale(), 1.0f);
}

}  // namespace
