/*
 * Pins down the arithmetic that turns a sound's place into what the two channels play. Distance
 * gives a gain, direction gives a pan, the pan gives a left and a right gain, and a blend weighs
 * flat sound against positional sound. SpatialGain, Pan and PanToStereo are tested alone, and the
 * expected values for SourceMix build on the same gain and pan rules. The tests share nothing but
 * the two constants below and can run in any order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/audio/Spatialization.h"
#include "platform/scene/Transform.h"

namespace {

using namespace Platform;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SpatialGain, InverseDistanceBetweenMinimumAndMaximum) {
    struct Case {
        float distance, min, max, expected;
    };
    // Expected gain is the minimum divided by the distance, with the distance first held between
    // minimum and maximum. Distance 15 with minimum 3 gives 3/15 = 0.2, and 1000 with maximum 10
    // gives 1/10. With maximum 1 below minimum 2, distance 5 is held at 2 and gives 2/2 = 1.
    const Case cases[] = {
        {0.0f, 1.0f, 500.0f, 1.0f},    // at the listener
        {1.0f, 1.0f, 500.0f, 1.0f},    // the edge of full volume
        {2.0f, 1.0f, 500.0f, 0.5f},    // each doubling halves the amplitude (-6 dB)
        {4.0f, 1.0f, 500.0f, 0.25f},   //
        {15.0f, 3.0f, 500.0f, 0.2f},   // a larger minimum scales the curve
        {1000.0f, 1.0f, 10.0f, 0.1f},  // no quieter beyond the maximum
        {kInf, 1.0f, 10.0f, 0.1f},     //
        {5.0f, 2.0f, 1.0f, 1.0f},      // a maximum below the minimum: flat from the minimum on
        {0.02f, 0.0f, 500.0f, 0.5f},   // a zero minimum counts as 1 cm
        {0.02f, -3.0f, 500.0f, 0.5f},  //
        {kNaN, 1.0f, 500.0f, 0.0f},    // an unknown distance is silent
        {8.0f, 2.0f, kNaN, 1.0f},      // an unknown maximum counts as the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " min " << c.min << " max " << c.max);
        EXPECT_NEAR(SpatialGain(c.distance, c.min, c.max), c.expected, 1e-6f);
    }
}

TEST(SpatialGain, NeverRisesWithDistance) {
    float previous = 1.0f;
    // The walk goes past the maximum of 400, so it covers the full-volume stretch, the falling
    // curve and the flat tail.
    for (float d = 0.0f; d < 600.0f; d += 0.37f) {
        const float gain = SpatialGain(d, 1.5f, 400.0f);
        // Equal neighbours are allowed because both ends of the curve are flat. Since previous
        // starts at 1, the first step also caps the gain at 1.
        ASSERT_LE(gain, previous) << d;
        ASSERT_GT(gain, 0.0f) << d;
        previous = gain;
    }
}

TEST(Pan, FromTheListenersRightAxis) {
    // The glm constructor takes w first, so this is the identity rotation.
    const glm::quat facingNorth{1, 0, 0, 0};                        // forward +z, right +x
    const glm::quat facingEast = QuaternionFromEuler({0, 90, 0});   // forward +x, right -z
    const glm::quat rolledOver = QuaternionFromEuler({0, 0, 180});  // upside down: right is -x
    struct Case {
        const char* name;
        ListenerPose listener;
        glm::vec3 source;
        float expected;
    };
    // A source at (4, 0, 4) lies 45 degrees off the right axis: 4 / sqrt(32) = 0.7071.
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {"right", {{0, 0, 0}, facingNorth}, {3, 0, 0}, 1.0f},
        {"left", {{0, 0, 0}, facingNorth}, {-2, 0, 0}, -1.0f},
        {"ahead", {{0, 0, 0}, facingNorth}, {0, 0, 5}, 0.0f},
        {"behind", {{0, 0, 0}, facingNorth}, {0, 0, -5}, 0.0f},
        {"above", {{0, 0, 0}, facingNorth}, {0, 7, 0}, 0.0f},
        {"ahead right", {{0, 0, 0}, facingNorth}, {4, 0, 4}, diagonal},
        {"behind left", {{0, 0, 0}, facingNorth}, {-4, 0, -4}, -diagonal},
        {"listener moved", {{10, 0, 10}, facingNorth}, {10, 0, 12}, 0.0f},
        {"listener moved, source right", {{10, 0, 10}, facingNorth}, {12, 0, 10}, 1.0f},
        {"turned east, source north", {{0, 0, 0}, facingEast}, {0, 0, 5}, -1.0f},
        {"turned east, source south", {{0, 0, 0}, facingEast}, {0, 0, -5}, 1.0f},
        {"turned east, source ahead", {{0, 0, 0}, facingEast}, {5, 0, 0}, 0.0f},
        {"upside down", {{0, 0, 0}, rolledOver}, {3, 0, 0}, -1.0f},
        {"at the listener", {{1, 2, 3}, facingNorth}, {1, 2, 3}, 0.0f},
        {"unknown position", {{0, 0, 0}, facingNorth}, {kNaN, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs the rounding in rotations built from degrees, where an exact 0 or
        // 1 cannot be relied on.
        EXPECT_NEAR(Pan(c.listener, c.source), c.expected, 1e-5f);
    }
}

TEST(PanToStereo, BalanceKeepsTheCentreAtFullLevel) {
    struct Case {
        float pan, left, right;
    };
    // Only the channel away from the source is lowered: pan 0.25 gives left 1 - 0.25 = 0.75 and
    // leaves right at 1. Pans beyond 1 either way act as 1, and NaN acts as the centre.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f},  {1.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {0.25f, 0.75f, 1.0f},
        {-0.5f, 1.0f, 0.5f}, {3.0f, 0.0f, 1.0f}, {-3.0f, 1.0f, 0.0f}, {kNaN, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan);
        const StereoGains g = PanToStereo(c.pan);
        EXPECT_FLOAT_EQ(g.left, c.left);
        EXPECT_FLOAT_EQ(g.right, c.right);
    }
}

TEST(SourceMix, BlendsFlatAndPositional) {
    const ListenerPose listener{{0, 0, 0}, {1, 0, 0, 0}};
    const glm::vec3 farRight{4, 0, 0};  // positional: gain 1/4 with minimum 1, pan +1
    struct Case {
        const char* name;
        float blend;
        // A pointer, so that null can stand for a scene without a listener.
        const ListenerPose* listener;
        float gain, pan;
    };
    // Halfway, the gain is (1 + 0.25) / 2 = 0.625 and the pan is (0 + 1) / 2 = 0.5.
    const Case cases[] = {
        {"flat", 0.0f, &listener, 1.0f, 0.0f},
        {"positional", 1.0f, &listener, 0.25f, 1.0f},
        {"half and half", 0.5f, &listener, 0.625f, 0.5f},
        {"blend above 1 is positional", 2.0f, &listener, 0.25f, 1.0f},
        {"negative blend is flat", -1.0f, &listener, 1.0f, 0.0f},
        {"unknown blend is flat", kNaN, &listener, 1.0f, 0.0f},
        {"no listener: heard flat", 1.0f, nullptr, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceMix mix = SourceMix(c.blend, 1.0f, 500.0f, c.listener, farRight);
        EXPECT_NEAR(mix.gain, c.gain, 1e-6f);
        EXPECT_NEAR(mix.pan, c.pan, 1e-6f);
    }
}

}  // namespace
