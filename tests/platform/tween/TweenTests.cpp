/*
 * Drives tweens through an Engine by stepping whole frames with chosen lengths, then reads back
 * the transforms, handles and values that callbacks captured. Tweens are started by the static
 * Tween functions, configured by chained setters, and advance only while the engine runs a frame,
 * so a check made right after creation sees no movement. The easing tests need no engine and pin
 * the curves first, because the tween tests rely on a curve giving exactly 1 at its end. Most
 * expected numbers follow from the 0.25 s frame: four frames make one second.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using namespace Platform;

namespace {

// Frame times that are exact in binary, so "after 2 s" means exactly 2 s.
constexpr float kFrame = 0.25f;

// gtest constructs a new fixture for each TEST_F, so each test starts with its own Engine.
// Callbacks capture test locals by reference while the engine outlives those locals, so no frame
// may run after the test body returns.
class TweenTest : public ::testing::Test {
protected:
    // Passing dt lets a test land on uneven times; JumpPeaksMidHopAndLandsOnTarget uses that to
    // stop at 0.125 s.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    // The position is set before the caller can create a tween, so it is the start value. The
    // reference dies with the object, so don't use it after destroying that object.
    Transform& NewObject(const glm::vec3& position = glm::vec3(0.0f)) {
        GameObject* go = GameObject::Create("Tweened");
        go->transform().SetPosition(position);
        return go->transform();
    }

    Engine engine;
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Holds views, not copies, so Easing::Name must return text that outlives the loop.
    // insert().second is false when two curves share a name.
    std::set<std::string_view> names;
    for (int i = 0; i < Easing::kCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        EXPECT_NE(Easing::Name(ease), "?");
        EXPECT_TRUE(names.insert(Easing::Name(ease)).second) << "named twice";
        // Exact comparison on purpose: a curve ending at 0.9999999 would leave tweens slightly off
        // their targets. The two lines after these feed inputs outside 0..1, which must clamp to
        // the ends.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f);
        // Square roots and powers stay defined right next to the ends.
        EXPECT_TRUE(std::isfinite(Easing::Evaluate(ease, std::nextafter(1.0f, 0.0f))));
        // nextafter gives the closest floats inside the range: the largest below 1 and the
        // smallest above 0.
        EXPECT_TRUE(std::isfinite(Easing::Evaluate(ease, std::nextafter(0.0f, 1.0f))));
    }
}

TEST(Easing, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values follow from the formulas. OutBounce at 0.25 is 7.5625 * 0.0625 = 0.47265625, and
    // InBounce at 0.5 is 1 - 0.765625 = 0.234375. Symmetric InOut curves give 0.5 at the middle
    // whatever their power, so several are sampled at 0.25 and 0.75 instead: InOutQuad at 0.25 is
    // half of InQuad at 0.5, that is 0.125. The Circ inputs are picked for whole roots: 1 - sqrt(1
    // - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.25f, 0.47265625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.75f, 0.97265625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InOutCirc, 0.3f, 0.1f},
        {Ease::InOutCirc, 0.7f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f);
    }
}

TEST_F(TweenTest, ValueRunsForItsDurationAndEndsExactlyOnTarget) {
    std::vector<float> values;
    int completions = 0;
    // The arguments are from, to and duration. The start value 2 is never reported, since the
    // first call comes after a frame has passed: 2 + 0.25 = 2.25.
    TweenHandle tween = Tween::Value(2.0f, 3.0f, 1.0f, [&](float v) { values.push_back(v); })
                            .SetEase(Ease::Linear)
                            .OnComplete([&] { ++completions; });
    Frames(3);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 1);
    // One call per frame and no extra one on completion. ASSERT stops here on a mismatch, because
    // the lines below index the vector.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FLOAT_EQ(values[0], 2.25f);
    EXPECT_FLOAT_EQ(values[1], 2.5f);
    EXPECT_EQ(values.back(), 3.0f);
    Frames(4);
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(completions, 1);
    tween.Kill(true);  // a finished tween's handle is harmless
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, MoveScaleAndRotateReachTheirTargets) {
    Transform& t = NewObject({1, 2, 3});
    Tween::Move(t, {5, 0, 0}, 0.5f);
    Tween::Scale(t, {2, 2, 2}, 0.5f).SetEase(Ease::OutBack);
    Tween::Rotate(t, {0, 90, 0}, 0.5f).SetEase(Ease::InOutSine);
    Frames(2);
    // Compared exactly although OutBack overshoots on its way: the last step has to land on the
    // target itself, not near it.
    EXPECT_EQ(t.position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(t.localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(t.rotation(), glm::normalize(QuaternionFromEuler({0, 90, 0})));
}

TEST_F(TweenTest, MoveLocalWorksInTheParentsSpace) {
    Transform& parent = NewObject({10, 0, 0});
    Transform& t = GameObject::Create("Child", &parent)->transform();
    // The child sits under a parent at x = 10. Moving in world space instead would end at world
    // (0, 1, 0) rather than (10, 1, 0).
    Tween::MoveLocal(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-6f);
    Frames(1);
    EXPECT_EQ(t.localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(t.position(), glm::vec3(10, 1, 0));
}

TEST_F(TweenTest, RotateTakesTheShortWayRound) {
    Transform& t = NewObject();
    t.SetEulerAngles({0, 350, 0});
    // From 350 to 10 degrees is 20 degrees forward through 0, or 340 degrees back through 180.
    Tween::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    // Half way the short way is yaw 0; the long way would be yaw 180.
    const float angle = glm::degrees(glm::angle(t.rotation() * glm::inverse(QuaternionFromEuler({0, 0, 0}))));
    // A quaternion and its negation are the same rotation, but glm::angle reports nearly 0 for one
    // and nearly 360 for the other, so the smaller of the angle and its complement counts.
    EXPECT_LT(std::min(angle, 360.0f - angle), 0.01f);
}

TEST_F(TweenTest, JumpPeaksMidHopAndLandsOnTarget) {
    Transform& t = NewObject({0, 1, 0});
    // InQuad on purpose: the ease moves the horizontal part only.
    Tween::Jump(t, {4, 1, 0}, 2.0f, 2, 1.0f).SetEase(Ease::InQuad);
    struct Sample {
        float time;
        float x;
        float y;
    };
    // Height follows plain time, 4 * f * (1 - f) times the apex, where f is the fraction of the
    // current hop. At 0.125 s with two hops per second f is 0.25, so y = 1 + 2 * 0.75 = 2.5, while
    // InQuad gives x = 4 * 0.015625 = 0.0625.
    const Sample samples[] = {
        {0.125f, 4.0f * 0.125f * 0.125f, 1.0f + 2.0f * 4.0f * 0.25f * 0.75f},
        {0.25f, 0.25f, 3.0f},  // mid first hop: start + apex
        {0.5f, 1.0f, 1.0f},    // between hops: on the ground
        {0.75f, 2.25f, 3.0f},  // mid second hop
        {1.0f, 4.0f, 1.0f},
    };
    float now = 0.0f;
    for (const Sample& s : samples) {
        // Steps by the difference to the previous sample, so each row holds absolute time and rows
        // must stay in ascending order.
        Frames(1, s.time - now);
        now = s.time;
        SCOPED_TRACE("at " + std::to_string(s.time));
        EXPECT_NEAR(t.position().x, s.x, 1e-5f);
        EXPECT_NEAR(t.position().y, s.y, 1e-5f);
    }
    EXPECT_EQ(t.position(), glm::vec3(4, 1, 0));
}

TEST_F(TweenTest, JumpBetweenHeightsRidesALinearBase) {
    Transform& t = NewObject({0, 0, 0});
    // OutCubic makes a wrongly eased base visible: it would be 2 * 0.875 = 1.75 at half time
    // instead of 1, and y would read 2.75 instead of 2.
    Tween::Jump(t, {0, 2, 0}, 1.0f, 1, 1.0f).SetEase(Ease::OutCubic);
    Frames(2);
    EXPECT_NEAR(t.position().y, 1.0f + 1.0f, 1e-5f);  // half way up the base, plus the apex
    Frames(2);
    EXPECT_EQ(t.position(), glm::vec3(0, 2, 0));
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    Transform& t = NewObject();
    bool done = false;
    // With SetSpeedBased the third argument is units per second: 10 units at 5 per second take 2
    // s, or eight frames.
    Tween::Move(t, {10, 0, 0}, 5.0f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Frames(7);  // 1.75 s
    EXPECT_FALSE(done);
    EXPECT_NEAR(t.position().x, 8.75f, 1e-5f);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.position().x, 10.0f);
}

TEST_F(TweenTest, SpeedBasedDistanceIsMeasuredWhenTheDelayEnds) {
    Transform& t = NewObject();
    bool done = false;
    Tween::Move(t, {10, 0, 0}, 5.0f).SetSpeedBased().SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    Frames(1);
    // The remaining 5 units at speed 5 take 1 s. A distance taken at creation would give 2 s, and
    // the tween would be at 6.875 after the next four frames, not 8.75.
    t.SetPosition({5, 0, 0});  // still in the delay: the tween starts from here, 5 units away
    Frames(4);                 // 1.25 s: 0.75 s of the 1 s move
    EXPECT_FALSE(done);
    EXPECT_NEAR(t.position().x, 8.75f, 1e-5f);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DelayHoldsTheTweenThenCarriesTheRestOfTheFrame) {
    std::vector<float> values;
    // The delay is no multiple of the frame on purpose: it ends 0.1 s before the second frame
    // does, and that remainder must count towards the tween.
    Tween::Value(0, 1, 1.0f, [&](float v) { values.push_back(v); }).SetDelay(0.4f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_TRUE(values.empty());
    Frames(1);  // 0.5 s: 0.1 s into the tween
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.1f, 1e-6f);
}

TEST_F(TweenTest, TimeScaleZeroPausesScaledTweensOnly) {
    float scaled = 0, unscaled = 0;
    Tween::Value(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, so it keeps advancing while the time scale
    // is zero.
    Tween::Value(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // After resuming, the scaled tween shows 0.25 from this one frame; the two paused frames are
    // not caught up.
    Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    struct Case {
        const char* name;
        bool complete;
        float expectedX;
        int expectedCompletions;
    };
    // Both cases share one engine, so each makes its own object. One frame moves x to 2.5; a plain
    // kill leaves it there, a completing kill jumps to 10.
    for (const Case& c : {Case{"kill", false, 2.5f, 0}, Case{"kill and complete", true, 10.0f, 1}}) {
        SCOPED_TRACE(c.name);
        Transform& t = NewObject();
        int completions = 0, updates = 0;
        TweenHandle tween = Tween::Move(t, {10, 0, 0}, 1.0f)
                                .SetEase(Ease::Linear)
                                .OnUpdate([&] { ++updates; })
                                .OnComplete([&] { ++completions; });
        Frames(1);
        tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(t.position().x, c.expectedX);
        EXPECT_EQ(completions, c.expectedCompletions);
        // Taken after Kill, so the test leaves open whether completing fires OnUpdate, but later
        // frames must not.
        const int updatesAfterKill = updates;
        Frames(4);
        EXPECT_EQ(t.position().x, c.expectedX);
        EXPECT_EQ(completions, c.expectedCompletions);
        EXPECT_EQ(updates, updatesAfterKill);
    }
}

TEST_F(TweenTest, KillAndCompleteDuringTheDelayStillReachesTheEnd) {
    Transform& t = NewObject({1, 0, 0});
    int completions = 0;
    TweenHandle tween = Tween::Move(t, {3, 0, 0}, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completions; });
    Frames(1);
    // Only 0.25 s of the 5 s delay has passed, so the move has not begun; completing must still
    // write the end value and fire the callback once.
    tween.Kill(true);
    EXPECT_EQ(t.position().x, 3.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweensOfADestroyedTargetStopSilently) {
    GameObject* go = GameObject::Create("Doomed");
    int callbacks = 0;
    TweenHandle move =
        Tween::Move(go->transform(), {1, 0, 0}, 1.0f).OnUpdate([&] { ++callbacks; }).OnComplete([&] {
            ++callbacks;
        });
    // A value tween has no target of its own; SetLink ties its life to the object.
    TweenHandle linked =
        Tween::Value(0, 1, 1.0f, [&](float) { ++callbacks; }).SetLink(go).OnComplete([&] { ++callbacks; });
    Frames(1);
    const int before = callbacks;
    Destroy(go);
    Frames(1);  // destroyed at the end of this frame, after the tweens ran
    const int atDestroy = callbacks;
    EXPECT_GT(atDestroy, before);
    // Eight frames make 2 s in total, past both 1 s durations, so a surviving tween would have
    // fired OnComplete by now.
    Frames(6);
    EXPECT_EQ(callbacks, atDestroy);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(engine.System<TweenSystem>().ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllStopsEveryTweenOfAnObject) {
    Transform& a = NewObject();
    Transform& b = NewObject();
    int completions = 0;
    Tween::Move(a, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Tween::Scale(a, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    Tween::Value(0, 1, 1.0f, [](float) {}).SetLink(&a.gameObject()).OnComplete([&] { ++completions; });
    TweenHandle other = Tween::Move(b, {1, 0, 0}, 1.0f);
    // The count covers tweens on the object's transform and the value tween linked to it. No frame
    // has run, and without the second argument no completion callback fires.
    EXPECT_EQ(Tween::KillAll(&a.gameObject()), 3);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(other.IsActive());
    // Accepts a Transform as well as a GameObject. Completing takes b straight to its target,
    // though no frame has run.
    EXPECT_EQ(Tween::KillAll(&b, true), 1);
    EXPECT_EQ(b.position(), glm::vec3(1, 0, 0));
}

TEST_F(TweenTest, CompletionCallbacksMayStartKillAndDestroy) {
    Transform& victim = NewObject();
    std::vector<float> next;
    int victimUpdates = 0;
    TweenHandle victimTween =
        Tween::Move(victim, {9, 9, 9}, 10.0f).SetEase(Ease::Linear).OnUpdate([&] { ++victimUpdates; });
    TweenHandle started;
    // Finishes in the second frame. Its callback kills a tween, destroys an object and adds a
    // tween while the system is still walking its list, so that walk must tolerate changes.
    Tween::Value(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        victimTween.Kill();
        DestroyImmediate(&victim.gameObject());
        // Created during the update: it first advances on the next frame.
        started = Tween::Value(10, 20, 0.5f, [&](float v) { next.push_back(v); }).SetEase(Ease::Linear);
    });
    // Made after the completing tween, so the loop would reach it this frame if it ran over a live list.
    Tween::Value(0, 1, 1.0f, [](float) {});
    Frames(2);
    EXPECT_TRUE(started.IsActive());
    EXPECT_TRUE(next.empty());
    // The victim's tween was made earlier and has already run in the second frame when the
    // callback kills it, hence two updates and not one.
    EXPECT_EQ(victimUpdates, 2);
    Frames(2);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_FLOAT_EQ(next[0], 15.0f);
    EXPECT_EQ(next[1], 20.0f);
    EXPECT_FALSE(started.IsActive());
}

TEST_F(TweenTest, AnExceptionInACallbackEndsOnlyThatTween) {
    float good = 0;
    TweenHandle bad = Tween::Value(0, 1, 1.0f, [](float) { throw std::runtime_error("boom"); });
    Tween::Value(0, 1, 0.5f, [&](float v) { good = v; });
    // The sink swallows log output from the expected failure. It applies beyond this tween, so the
    // previous one goes back right after the frames.
    auto previous = Log::SetSink([](Log::Level, std::string_view) {});
    Frames(2);
    Log::SetSink(previous);
    EXPECT_FALSE(bad.IsActive());
    // Holds whatever the default ease is, since each curve gives 1 at the end.
    EXPECT_EQ(good, 1.0f);
}

}  // namespace
