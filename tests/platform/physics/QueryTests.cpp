/*
 * Checks ray and box queries against one small fixed scene that is rebuilt and stepped once before
 * each test. The tests send a query into that scene and compare the colliders found, by object
 * name, with hand-worked geometry. Layers, the per-call trigger mode and the global trigger
 * setting decide what a query may see. The last test changes colliders between queries without
 * stepping, so it also pins down that queries follow such changes at once.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

namespace Walkers::Test {
namespace {

using namespace Platform;
using Names = std::vector<std::string>;

// Layer indices, not masks: a query mask takes one bit per layer, so this one is selected by 1u <<
// 8 and left out by its complement.
constexpr int kFloor = 8;
constexpr int kWalls = 9;
// Both the sine and the cosine of 45 degrees, used for the face normal of the turned box and for
// the distance to that face.
constexpr float kDiagonal = 0.70710678f;

// A floor, a water trigger on the floor layer, a wall on its own layer, a box turned 45 degrees about y
// and a kinematic crate.
class QueryTest : public PhysicsFixture {
protected:
    // The expected numbers below follow from these placements: the floor's top is at y = 0, the
    // water's top at y = 1, the wall's near face at x = -4.5 and the crate spans z from -5.5 to
    // -4.5. Moving or resizing a box means reworking the cases. The step comes last, once the
    // whole scene is in place.
    void SetUp() override {
        PhysicsFixture::SetUp();
        Box("floor", {0, -0.5f, 0}, {20, 1, 20})->gameObject().SetLayer(kFloor);
        Box("water", {5, 0.5f, 0}, {2, 1, 2}, true)->gameObject().SetLayer(kFloor);
        Box("wall", {-5, 1, 0}, {1, 2, 4})->gameObject().SetLayer(kWalls);
        Box("diamond", {0, 1, 5})->transform().SetEulerAngles({0, 45, 0});
        crate = Box("crate", {0, 0.5f, -5});
        crateBody = Body(crate, true);
        Step();
    }

    // Keeps the order of the query result and does not drop duplicates, so comparing the names
    // also checks order and count.
    static Names NamesOf(const std::vector<Collider*>& colliders) {
        Names out;
        for (Collider* c : colliders) out.push_back(c->gameObject().name());
        return out;
    }

    BoxCollider* crate = nullptr;
    Rigidbody* crateBody = nullptr;
};

// Distances are surface positions subtracted along the ray: from y = 5 the water is 4 away and the
// floor 5. The turned box is hit at x = 0.2, off its front edge, so that one face and one normal
// are expected; the face lies at z = 5 - (0.7071 - 0.2) = 4.4929, which is the distance from z =
// 0. A ray that starts inside a box reports no hit on it.
TEST_F(QueryTest, Raycast) {
    struct Case {
        const char* name;
        glm::vec3 origin;
        glm::vec3 direction;
        // Inclusive: the floor 5 units below is hit with a limit of 5.0 and missed with 4.9.
        float maxDistance;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* hit;  // null: nothing
        // In world units whatever the length of the direction: {0, -3, 0} still gives 5 to the
        // floor.
        float distance;
        glm::vec3 normal;
    };
    const auto all = Physics::kAllLayers;
    const auto inf = Physics::kInfinity;
    const auto global = QueryTriggerInteraction::UseGlobal;
    const Case cases[] = {
        {"down onto the floor", {0, 5, 0}, {0, -1, 0}, inf, all, global, "floor", 5, {0, 1, 0}},
        {"direction need not be unit", {0, 5, 0}, {0, -3, 0}, inf, all, global, "floor", 5, {0, 1, 0}},
        {"triggers hit by default", {5, 5, 0}, {0, -1, 0}, inf, all, global, "water", 4, {0, 1, 0}},
        {"triggers asked for",
         {5, 5, 0},
         {0, -1, 0},
         inf,
         all,
         QueryTriggerInteraction::Collide,
         "water",
         4,
         {0, 1, 0}},
        {"triggers ignored",
         {5, 5, 0},
         {0, -1, 0},
         inf,
         all,
         QueryTriggerInteraction::Ignore,
         "floor",
         5,
         {0, 1, 0}},
        {"mask without the floor", {0, 5, 0}, {0, -1, 0}, inf, ~(1u << kFloor), global, nullptr, 0, {}},
        {"too short", {0, 5, 0}, {0, -1, 0}, 4.9f, all, global, nullptr, 0, {}},
        {"just long enough", {0, 5, 0}, {0, -1, 0}, 5.0f, all, global, "floor", 5, {0, 1, 0}},
        {"only the wall layer", {0, 1, 0}, {-1, 0, 0}, inf, 1u << kWalls, global, "wall", 4.5f, {1, 0, 0}},
        {"wall layer masked out", {0, 1, 0}, {-1, 0, 0}, inf, 1u << kFloor, global, nullptr, 0, {}},
        {"turned box",
         {0.2f, 1, 0},
         {0, 0, 1},
         inf,
         all,
         global,
         "diamond",
         5 - (0.5f - 0.2f * kDiagonal) / kDiagonal,
         {kDiagonal, 0, -kDiagonal}},
        {"starting inside a box", {0, 1, 5}, {0, 0, 1}, inf, all, global, nullptr, 0, {}},
        {"a body", {0, 0.5f, -10}, {0, 0, 1}, inf, all, global, "crate", 4.5f, {0, 0, -1}},
        {"zero direction", {0, 5, 0}, {0, 0, 0}, inf, all, global, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // Stops the test on a mismatch, because the lines below read the collider of the hit and
        // the expected name, which is null for a miss.
        ASSERT_EQ(found, c.hit != nullptr);
        // The overload without a hit result must agree with the one that fills it in.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), found);
        // Leaving here also keeps the zero direction away from glm::normalize, which would divide
        // by zero.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-5f);
        const glm::vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
        EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.0f, 1e-4f);
        // The crate is the one box in the scene with a body, so a hit on another box must report
        // null.
        EXPECT_EQ(hit.rigidbody(), std::string(c.hit) == "crate" ? crateBody : nullptr);
    }
}

TEST_F(QueryTest, GlobalTriggerSettingAndRaycastAll) {
    // This is global state. The ray names no trigger mode, so it follows the setting and passes
    // through the water to the floor; the setting goes back to true before RaycastAll, which has
    // to report both.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "floor");
    Physics::SetQueriesHitTriggers(true);

    const std::vector<RaycastHit> hits = Physics::RaycastAll({5, 5, 0}, {0, -1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "water");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "floor");
    // Hits are expected nearest first, water at 4 before floor at 5, although the floor was
    // created first.
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

// Boxes are given by half extents, and touching faces count: a centre at y = 0.5 with half height
// 0.5 just reaches the floor's top at 0. The turned box covers |x| + |z - 5| up to 0.7071. A query
// corner at (0.5, 4.5) sums to 1.0 and misses although it is within the bounds, while one at
// (0.35, 4.65) sums to 0.70 and hits.
TEST_F(QueryTest, OverlapBox) {
    struct Case {
        const char* name;
        glm::vec3 center;
        glm::vec3 halfExtents;
        glm::vec3 euler;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        // Compared as a sequence, so a case with two names also fixes their order, floor before
        // water as SetUp creates them.
        Names expected;
    };
    const auto all = Physics::kAllLayers;
    const auto global = QueryTriggerInteraction::UseGlobal;
    const Case cases[] = {
        {"inside the water", {5, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, {}, all, global, {"water"}},
        {"triggers ignored", {5, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, {}, all, QueryTriggerInteraction::Ignore, {}},
        {"touching the floor counts", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {}, all, global, {"floor"}},
        {"reaching into floor and water",
         {5, 0.5f, 0},
         {0.5f, 0.6f, 0.5f},
         {},
         all,
         global,
         {"floor", "water"}},
        {"masked to the floor layer",
         {5, 0.5f, 0},
         {0.5f, 0.6f, 0.5f},
         {},
         1u << kFloor,
         QueryTriggerInteraction::Ignore,
         {"floor"}},
        {"in the turned box's bounds but outside it",
         {0.6f, 1, 4.4f},
         {0.1f, 0.1f, 0.1f},
         {},
         all,
         global,
         {}},
        {"corner poking into the turned box",
         {0.45f, 1, 4.55f},
         {0.1f, 0.1f, 0.1f},
         {},
         all,
         global,
         {"diamond"}},
        {"long box across, in front of it", {0, 1, 4}, {1.5f, 0.1f, 0.1f}, {}, all, global, {}},
        {"long box turned to reach it", {0, 1, 4}, {1.5f, 0.1f, 0.1f}, {0, 90, 0}, all, global, {"diamond"}},
        {"a body", {0, 1.2f, -5}, {0.3f, 0.3f, 0.3f}, {}, all, global, {"crate"}},
        {"above everything", {0, 3, 0}, {1, 0.5f, 1}, {}, all, global, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat rotation = QuaternionFromEuler(c.euler);
        EXPECT_EQ(NamesOf(Physics::OverlapBox(c.center, c.halfExtents, rotation, c.mask, c.triggers)),
                  c.expected);
        // The yes-or-no query must agree with the list, including for cases that expect nothing.
        EXPECT_EQ(Physics::CheckBox(c.center, c.halfExtents, rotation, c.mask, c.triggers),
                  !c.expected.empty());
    }
}

// No step runs between a change and the next query, so a query that relied on the last step's
// state would fail here.
TEST_F(QueryTest, CollidersLeavingOrChangingLayerLeaveQueries) {
    const glm::vec3 origin(0, 0.5f, -10);
    const glm::vec3 forward(0, 0, 1);
    // From z = -10 the ray ends at z = -4, past the crate's near face at -5.5 and well short of
    // the turned box, which begins near 4.29.
    const float reach = 6;  // the crate, not the turned box behind it
    EXPECT_TRUE(Physics::Raycast(origin, forward, reach, 1u << 0));
    crate->gameObject().SetLayer(kWalls);
    EXPECT_FALSE(Physics::Raycast(origin, forward, reach, 1u << 0));
    EXPECT_TRUE(Physics::Raycast(origin, forward, reach, 1u << kWalls));
    crate->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(origin, forward, reach));
    // The crate comes back on the wall layer; the query below passes no mask, so the layer does
    // not matter to it.
    crate->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(origin, forward, reach));
    // A collider made this frame is found at once.
    Box("post", {0, 0.5f, -8}, {0.2f, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, forward, hit, reach));
    // The post's near face is 1.9 away and the crate's 4.5, so the nearest hit shows that the new
    // collider is already known.
    EXPECT_EQ(hit.collider->gameObject().name(), "post");
}

}  // namespace
}  // namespace Walkers::Test
