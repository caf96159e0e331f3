/*
 * Checks Transform and its rotation helpers against hand-worked numbers and against values
 * computed afresh. The conventions the numbers rest on: forward is +Z, up is +Y and right is +X,
 * angles are in degrees, and roll is applied first, then pitch, then yaw. The first tests place
 * parents and children and go from local to world values and back; later ones turn angles and
 * directions into quaternions. Positions and axes are compared within a tolerance through Near and
 * rotations through their effect on the axes, but the test of cached world values at the end
 * demands exact equality.
 */
#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;

// An absolute bound for one component, not relative to its size; it suits the small numbers used
// here.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    // Each component must be within eps by itself. A NaN fails, since a comparison with it is
    // false.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(eps))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// Same rotation: both map every axis alike (q and -q are one rotation).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float eps = kEps) {
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        if (auto r = Near(a * axis, b * axis, eps); !r)
            return r << " (rotating " << glm::to_string(axis) << ")";
    }
    return ::testing::AssertionSuccess();
}

using TransformTest = CoreTest::CoreFixture;

// In 'all three' the local point (1,0,0) is scaled to (2,0,0), turned by 180 degrees to (-2,0,0)
// and moved by (0,0,5) to (-2,0,5). The forward axis is turned by 180 + 90 = 270 degrees of yaw,
// which gives (-1,0,0).
TEST_F(TransformTest, WorldPlacementComesFromTheParentChain) {
    struct Case {
        const char* name;
        glm::vec3 parentPosition, parentEuler, parentScale, localPosition, localEuler;
        glm::vec3 worldPosition, worldForward;
    };
    const Case cases[] = {
        {"moved parent", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}, {2, 2, 3}, {0, 0, 1}},
        {"turned parent", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"scaled parent", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {0, 0, 0}, {2, 3, 4}, {0, 0, 1}},
        {"all three", {0, 0, 5}, {0, 180, 0}, {2, 2, 2}, {1, 0, 0}, {0, 90, 0}, {-2, 0, 5}, {-1, 0, 0}},
        {"pitched parent, turned child",
         {0, 1, 0},
         {90, 0, 0},
         {1, 1, 1},
         {0, 0, 2},
         {0, 90, 0},
         {0, -1, 0},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        parent->transform().SetLocalPosition(c.parentPosition);
        parent->transform().SetLocalEulerAngles(c.parentEuler);
        parent->transform().SetLocalScale(c.parentScale);
        Transform& child = GameObject::Create("child", &parent->transform())->transform();
        EXPECT_TRUE(Near(child.localPosition(), {0, 0, 0}));  // created under a parent, at its origin
        child.SetLocalPosition(c.localPosition);
        child.SetLocalEulerAngles(c.localEuler);

        EXPECT_TRUE(Near(child.position(), c.worldPosition));
        EXPECT_TRUE(Near(child.forward(), c.worldForward));
        EXPECT_TRUE(SameRotation(child.rotation(), parent->transform().rotation() * child.localRotation()));
        EXPECT_TRUE(Near(child.lossyScale(), c.parentScale));
        EXPECT_TRUE(Near(parent->transform().TransformPoint(c.localPosition), c.worldPosition));
        EXPECT_TRUE(Near(parent->transform().InverseTransformPoint(c.worldPosition), c.localPosition));
        // glm stores matrices by column, and column 3 holds the translation.
        EXPECT_TRUE(Near(glm::vec3(child.localToWorldMatrix()[3]), c.worldPosition));

        // Setting world values lands on the same local ones.
        child.SetLocalPosition({0, 0, 0});
        child.SetPosition(c.worldPosition);
        EXPECT_TRUE(Near(child.localPosition(), c.localPosition));
        const glm::quat world = child.rotation();
        // glm's constructor takes w first, so this is the identity; it wipes the local rotation
        // that SetRotation has to work out again from the world one.
        child.SetLocalRotation(glm::quat(1, 0, 0, 0));
        child.SetRotation(world);
        EXPECT_TRUE(SameRotation(child.localRotation(), QuaternionFromEuler(c.localEuler)));
        DestroyImmediate(parent);
    }
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    // With the world position kept, the offset from the parent is (1,0,0) - (5,0,0) = (-4,0,0);
    // undoing the 90 degree turn gives (0,0,-4) and undoing the scale (0,0,-2). With the local
    // position kept, (1,0,0) is scaled to (2,0,0), turned to (0,0,-2) and moved to (5,0,-2).
    struct Case {
        bool worldPositionStays;
        glm::vec3 expectedWorld, expectedLocal, expectedForward;
    };
    // Parent at (5,0,0), turned 90 degrees and scaled 2; the child starts at (1,0,0) in the world.
    for (const Case& c :
         {Case{true, {1, 0, 0}, {0, 0, -2}, {0, 0, 1}}, Case{false, {5, 0, -2}, {1, 0, 0}, {1, 0, 0}}}) {
        SCOPED_TRACE(c.worldPositionStays ? "world position stays" : "local position stays");
        GameObject* parent = GameObject::Create("parent");
        parent->transform().SetLocalPosition({5, 0, 0});
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        Transform& child = GameObject::Create("child")->transform();
        child.SetLocalPosition({1, 0, 0});

        child.SetParent(&parent->transform(), c.worldPositionStays);
        EXPECT_EQ(child.parent(), &parent->transform());
        EXPECT_EQ(parent->transform().childCount(), 1);
        EXPECT_TRUE(Near(child.position(), c.expectedWorld));
        EXPECT_TRUE(Near(child.localPosition(), c.expectedLocal));
        EXPECT_TRUE(Near(child.forward(), c.expectedForward));
        // Keeping the world placement covers scale too: under a parent scaled 2 the child's local
        // scale must drop to a half.
        EXPECT_TRUE(Near(child.lossyScale(), c.worldPositionStays ? glm::vec3(1) : glm::vec3(2)));

        // Back to the root keeps the world placement.
        const glm::vec3 world = child.position();
        child.SetParent(nullptr, true);
        EXPECT_EQ(parent->transform().childCount(), 0);
        EXPECT_TRUE(Near(child.localPosition(), world));
        // A cycle is refused.
        child.SetParent(&parent->transform());
        parent->transform().SetParent(&child);
        EXPECT_EQ(parent->transform().parent(), nullptr);
        DestroyImmediate(parent);
    }
}

TEST_F(TransformTest, MovingAParentMarksTheChildChanged) {
    GameObject* parent = GameObject::Create("parent");
    Transform& child = GameObject::Create("child", &parent->transform())->transform();
    // Creation and placement may have set the flags, so both are cleared; the child's own local
    // values are not touched afterwards.
    child.SetHasChanged(false);
    parent->transform().SetHasChanged(false);
    parent->transform().SetLocalEulerAngles({0, 10, 0});
    EXPECT_TRUE(child.hasChanged());
}

// A change marks the whole subtree and the next change stops where it is still marked; whatever is read or
// cleared below in between must be marked again.
TEST_F(TransformTest, RepeatedChangesStillReachWhatWasReadOrClearedBelow) {
    Transform& root = GameObject::Create("root")->transform();
    Transform& middle = GameObject::Create("middle", &root)->transform();
    Transform& leaf = GameObject::Create("leaf", &middle)->transform();
    leaf.SetLocalPosition({0, 0, 1});
    root.SetLocalPosition({1, 0, 0});
    root.SetLocalPosition({2, 0, 0});  // the subtree is marked already
    EXPECT_TRUE(Near(leaf.position(), {2, 0, 1}));
    root.SetLocalPosition({3, 0, 0});  // the leaf's read filled caches up the chain
    EXPECT_TRUE(Near(leaf.position(), {3, 0, 1}));
    EXPECT_TRUE(Near(middle.position(), {3, 0, 0}));

    root.SetLocalPosition({4, 0, 0});
    // Clears the flag without reading the leaf, so the middle above it may still be marked. A
    // change of the root that stopped at the middle would leave the leaf unmarked.
    leaf.SetHasChanged(false);
    root.SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(leaf.hasChanged());

    // A child read under a marked parent, then moved under a new one: the new parent's change reaches it.
    Transform& other = GameObject::Create("other")->transform();
    other.SetLocalPosition({0, 7, 0});
    EXPECT_TRUE(Near(other.position(), {0, 7, 0}));
    leaf.SetParent(&other, false);
    EXPECT_TRUE(Near(leaf.position(), {0, 7, 1}));
    leaf.SetHasChanged(false);
    other.SetLocalPosition({0, 8, 0});
    EXPECT_TRUE(leaf.hasChanged());
    EXPECT_TRUE(Near(leaf.position(), {0, 8, 1}));
}

// Within the reported ranges the angles come back as given; everywhere the rotation comes back.
void ExpectEulerRoundTrip(const glm::vec3& euler, bool canonical) {
    SCOPED_TRACE(glm::to_string(euler));
    const glm::quat q = QuaternionFromEuler(euler);
    const glm::vec3 back = EulerFromQuaternion(q);
    // Rotations are compared, not angles, because different angles can give one rotation:
    // (120,0,0) turns like (60,180,180).
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(back), q, 1e-3f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    if (canonical) {
        EXPECT_TRUE(Near(back, euler, 1e-3f));
    }
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 euler;
        bool canonical;
    };
    // The cases marked true have a pitch below 90 or above 270. At exactly 90 or 270 yaw and roll
    // turn about the same line, so many pairs give one rotation; past 90, or outside 0 to 360,
    // another triple is reported.
    const Case cases[] = {
        {{0, 0, 0}, true},    {{30, 45, 60}, true},     {{10, 200, 350}, true}, {{300, 30, 10}, true},
        {{45, 0, 0}, true},   {{0, 90, 0}, true},       {{0, 0, 90}, true},     {{89, 10, 20}, true},
        {{120, 0, 0}, false}, {{-30, -45, -60}, false}, {{0, 720, 0}, false},   {{180, 180, 180}, false},
        {{90, 30, 0}, false}, {{270, 30, 40}, false},   {{90, 10, 50}, false},
    };
    for (const Case& c : cases) ExpectEulerRoundTrip(c.euler, c.canonical);
}

// Within a degree of looking straight up or down yaw and roll are hard to tell apart, but the rotation must
// still come back (cameras looking almost straight down live here).
TEST_F(TransformTest, EulerAnglesRoundTripNearStraightUpOrDown) {
    // At 89.999 degrees the sine is about 1 - 1.5e-10, while floats just below 1 lie 6e-8 apart,
    // so it rounds to 1 and cannot be told from that of 90. The cosine, about 1.7e-5, is still
    // distinct from zero.
    const glm::vec3 cases[] = {{89.5f, 30, 20},        {89.9f, 60, 100},  {270.5f, 15, 75},
                               {89.5f, 165, 180},      {271, 100, 5},     {89.999f, 225, 123.75f},
                               {-89.99f, 307.5f, 315}, {89.995f, 10, 80}, {-89.95f, 300, 258.75f}};
    for (const glm::vec3& euler : cases) ExpectEulerRoundTrip(euler, false);
}

TEST_F(TransformTest, AxesOfKnownRotations) {
    struct Case {
        const char* name;
        glm::vec3 euler, forward, up, right;
    };
    // Worked for 'pitch 90 then yaw 90': pitch takes up from (0,1,0) to (0,0,1), and yaw then
    // takes that to (1,0,0).
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {"yaw 90", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"yaw 180", {0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        {"pitch 90 looks down", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"roll 90", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        // Roll first, then pitch, then yaw.
        {"pitch 90 then yaw 90", {90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"roll 90 then yaw 90", {0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    Transform& t = GameObject::Create("t")->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(t.forward(), c.forward));
        EXPECT_TRUE(Near(t.up(), c.up));
        EXPECT_TRUE(Near(t.right(), c.right));
    }
}

TEST_F(TransformTest, LookRotationFacesTheDirectionWithUpKeptUp) {
    // Several of these are not of unit length, and the last two run along the up axis, where a
    // level right axis is not determined by the direction.
    const glm::vec3 directions[] = {{1, 0, 0},   {0, 0, -1}, {1, 0, 1}, {1, 1, 0},
                                    {-3, -2, 5}, {0, -1, 0}, {0, 1, 0}};
    for (const glm::vec3& d : directions) {
        SCOPED_TRACE(glm::to_string(d));
        const glm::quat q = LookRotation(d);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(d)));
        EXPECT_NEAR(glm::length(q), 1.0f, kEps);
        // A y of 0.999 is about 2.6 degrees from vertical. Closer than that the up checks are
        // skipped, while facing the direction and unit length are still required.
        const bool alongUp = std::abs(glm::normalize(d).y) > 0.999f;
        if (!alongUp) {
            EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, kEps);  // right stays level
            EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f);          // up stays up
        }
    }
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), QuaternionFromEuler({0, 90, 0})));
    // Rolling by 90 takes up to (-1,0,0), so an up of (1,0,0) needs -90.
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, 1}, {1, 0, 0}), QuaternionFromEuler({0, 0, -90})));
    // A zero direction cannot be normalized; the answer is the identity rather than NaN.
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));

    Transform& t = GameObject::Create("t")->transform();
    t.SetForward({0, 0, -4});
    // The length 4 plays no part. (180,0,180) would be the same turn, but the angles must come
    // back as a plain yaw.
    EXPECT_TRUE(Near(t.eulerAngles(), {0, 180, 0}));
}

}  // namespace

namespace {

// The world matrix and rotation computed afresh from the local values up the chain, as the cache must give.
glm::mat4 FreshMatrix(const Transform& t) {
    // Scale acts first, then rotation, then translation. The order and grouping of the products
    // matter: the results are compared exactly, and another grouping may round differently.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? FreshMatrix(*t.parent()) * local : local;
}
// Built from the local rotations alone, so scale along the chain has no part in it.
glm::quat FreshRotation(const Transform& t) {
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

}  // namespace

// World values are cached; every kind of change to an object or any ancestor must reach the cache of every
// descendant, or walkers would be placed from stale parents. Exact equality: the cache may not round apart.
TEST_F(TransformTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b", &a)->transform();
    Transform& c = GameObject::Create("c", &b)->transform();
    Transform& d = GameObject::Create("d", &c)->transform();
    Transform& other = GameObject::Create("other")->transform();
    const std::vector<Transform*> all = {&a, &b, &c, &d, &other};
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other and are not undone. When 'old parent moved' runs, c hangs
    // under other, so b's move must leave c and d alone; from 'detached to the root' on, a has
    // just b below it.
    const Step steps[] = {
        {"root moved", [&] { a.SetLocalPosition({1, 2, 3}); }},
        {"root turned", [&] { a.SetLocalEulerAngles({10, 30, 0}); }},
        {"root scaled", [&] { a.SetLocalScale({2, 1, 0.5f}); }},
        {"middle moved in world", [&] { b.SetPosition({-4, 0, 7}); }},
        {"middle turned in world", [&] { c.SetRotation(QuaternionFromEuler({0, 75, 5})); }},
        {"leaf moved and turned", [&] { d.SetPositionAndRotation({0.5f, 0.25f, 9}, QuaternionFromEuler({0, 0, 40})); }},
        {"middle re-parented keeping the world placement", [&] { c.SetParent(&other, true); }},
        {"new parent moved", [&] { other.SetLocalPosition({0, -3, 1}); }},
        {"old parent moved", [&] { b.SetLocalPosition({5, 5, 5}); }},
        {"re-parented keeping the local placement", [&] { c.SetParent(&a, false); }},
        {"detached to the root", [&] { c.SetParent(nullptr, true); }},
        {"root turned again", [&] { a.SetLocalRotation(QuaternionFromEuler({0, 190, 0})); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Read everything first, so each cache is filled before the change it must forget.
        for (Transform* t : all) (void)t->position(), (void)t->rotation(), (void)t->worldToLocalMatrix();
        step.change();
        for (Transform* t : all) {
            SCOPED_TRACE(t->gameObject().name());
            EXPECT_EQ(t->localToWorldMatrix(), FreshMatrix(*t));
            EXPECT_EQ(t->worldToLocalMatrix(), glm::inverse(FreshMatrix(*t)));
            EXPECT_EQ(t->rotation(), FreshRotation(*t));
            // The expected point goes through the parent's matrix, with w = 1 so that translation
            // counts. A root has no parent matrix, and its world position is the local one
            // unchanged.
            EXPECT_EQ(t->position(), t->parent() ? glm::vec3(FreshMatrix(*t->parent()) *
                                                             glm::vec4(t->localPosition(), 1.0f))
                                                 : t->localPosition());
        }
    }
}
