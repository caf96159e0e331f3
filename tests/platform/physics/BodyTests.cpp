/*
 * These tests drive rigid bodies and box colliders through a fixture that builds them, advances
 * the world by fixed steps and records collision callbacks in a shared log. A typical test places
 * boxes, sets a velocity, force or transform, steps the world, then compares the transform, body
 * or ray hit with a value worked out by hand. Where a test needs an untouched world, it destroys
 * its objects or replaces the engine. Since a moved transform reaches physics only in a step or an
 * explicit sync, the order of moving, stepping and querying matters throughout.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/data/Template.h"
#include "platform/loop/Random.h"
#include "platform/physics/PhysicsFixture.h"

namespace Walkers::Test {
namespace {

using namespace Platform;

// The tolerance is absolute and applies to each component alone, not to the distance between the
// points. A tolerance of 0 demands equal values, which the kinematic test uses to show that
// nothing moved at all.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 expected;  // after one step of 0.02 s from rest, force (4, 0, -2)
    };
    // The last two cases show how mass enters: a velocity change ignores a mass of 50, while an
    // impulse on a mass of 0.5 doubles the 4 to 8.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, {0.04f, 0, -0.02f}},         // F / m * dt
        {ForceMode::Impulse, 2.0f, {2.0f, 0, -1.0f}},         // F / m
        {ForceMode::VelocityChange, 2.0f, {4.0f, 0, -2.0f}},  // F
        {ForceMode::Acceleration, 2.0f, {0.08f, 0, -0.04f}},  // F * dt
        {ForceMode::VelocityChange, 50.0f, {4.0f, 0, -2.0f}}, {ForceMode::Impulse, 0.5f, {8.0f, 0, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        BoxCollider* box = Box("box", {0, 10, 0});
        Rigidbody* body = Body(box, false, false);
        body->SetMass(c.mass);
        // Gravity is off, so the body is still at rest after this step and the velocity checked
        // below comes from the force alone.
        Step();
        body->AddForce({4, 0, -2}, c.mode);
        Step();
        ExpectNear(body->velocity(), c.expected, 1e-5f);
        // Continuous modes are spent by the step they acted in.
        Step();
        ExpectNear(body->velocity(), c.expected, 1e-5f);
        // The next case puts its box in the same place, so this one has to be gone at once or the
        // two would overlap and push each other.
        DestroyImmediate(&box->gameObject());
    }
}

TEST_F(BodyTest, TorqueImpulseAndDrag) {
    BoxCollider* box = Box("box", {0, 10, 0});
    Rigidbody* body = Body(box, false, false);
    body->SetMass(3);
    body->SetAngularDrag(0);
    Step();
    // A unit cube of mass m has the inertia m / 6 about each axis.
    body->AddTorque({0, 1, 0}, ForceMode::Impulse);
    // Mass 3 gives an inertia of 3 / 6 = 0.5, so an impulse of 1 turns the body at 1 / 0.5 = 2
    // rad/s. It is read without a step in between: an impulse changes the velocity immediately.
    ExpectNear(body->angularVelocity(), {0, 2, 0}, 1e-5f);

    body->SetAngularVelocity({0, 0, 0});
    body->SetDrag(5);
    body->SetVelocity({1, 0, 0});
    Step();
    // Drag divides the velocity instead of subtracting from it: 1 / (1 + 5 * 0.02) is about 0.909,
    // where a plain 1 - 0.1 would give 0.9. The tolerance is tight enough to tell the two apart.
    EXPECT_NEAR(body->velocity().x, 1.0f / (1.0f + 5 * kStep), 1e-5f);
}

TEST_F(BodyTest, ConstraintsFreezeAxes) {
    BoxCollider* box = Box("box", {0, 10, 0});
    Rigidbody* body = Body(box);
    // Only Y movement and the rotations are frozen, so X stays free: at 1 m/s, ten steps cover
    // about 0.2 m, well past the 0.1 checked below.
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    body->SetVelocity({1, 5, 0});
    body->AddTorque({0, 3, 0}, ForceMode::Impulse);
    Step(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, 10.0f);  // neither gravity nor the velocity moves it
    EXPECT_GT(box->transform().position().x, 0.1f);
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
}

TEST_F(BodyTest, KinematicSwitching) {
    BoxCollider* box = Box("box", {0, 5, 0});
    Rigidbody* body = Body(box, true);
    // Neither this velocity nor the force may act on a kinematic body, and neither may be saved
    // up: the velocity has to be zero when the body turns dynamic below.
    body->SetVelocity({3, 0, 0});
    body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(10);
    ExpectNear(box->transform().position(), {0, 5, 0}, 0);

    body->SetIsKinematic(false);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    Step(10);
    // Ten steps last 0.2 s, so a body released from rest must have picked up more than 5 m/s²
    // downwards to satisfy the velocity check that follows.
    EXPECT_LT(box->transform().position().y, 4.9f);
    EXPECT_LT(body->velocity().y, -1.0f);

    body->SetIsKinematic(true);
    const float y = box->transform().position().y;
    Step(10);
    // Compared exactly, because a body made kinematic in mid-fall must stop where it is, without
    // one more step of drift.
    EXPECT_EQ(box->transform().position().y, y);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

TEST_F(BodyTest, KinematicBodyFollowingItsTransformPushesDynamicOnes) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider* pusher = Box("pusher", {-2, 0.5f, 0});
    Body(pusher, true);
    BoxCollider* crate = Box("crate", {0, 0.5f, 0});
    Body(crate);
    Step(5);
    // The pusher travels 40 * 0.05 = 2 m in small moves with a step after each, from x = -2 to 0.
    // The unit boxes touch once it reaches -1, so the crate should be shoved to about x = 1.
    for (int i = 0; i < 40; ++i) {
        pusher->transform().SetPosition(pusher->transform().position() + glm::vec3(0.05f, 0, 0));
        Step();
    }
    EXPECT_GT(crate->transform().position().x, 0.5f);
    // Touching unit boxes have centres 1 m apart, so 0.9 allows a little overlap but fails if the
    // pusher sinks into the crate or passes through it.
    EXPECT_GE(crate->transform().position().x - pusher->transform().position().x, 0.9f);
}

TEST_F(BodyTest, MovedTransformTeleportsDynamicBody) {
    BoxCollider* box = Box("box", {0, 0, 0});
    Rigidbody* body = Body(box, false, false);
    body->SetVelocity({1, 0, 0});
    Step();
    box->transform().SetPosition({10, 0, 0});
    Step();
    // The teleport keeps the velocity, and the same step then moves the body on by 1 * 0.02 m,
    // hence 10.02 and not 10. MovePosition below follows the same sum: -5 + 0.02 = -4.98.
    EXPECT_NEAR(box->transform().position().x, 10.02f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-6f);
    body->MovePosition({-5, 0, 0});
    Step();
    EXPECT_NEAR(box->transform().position().x, -4.98f, 1e-5f);
}

// Colliders on children make up the body's shape, placed relative to it with the body's scale.
TEST_F(BodyTest, ChildCollidersFormOneBody) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* cart = GameObject::Create("cart");
    cart->transform().SetPosition({0, 2, 0});
    cart->transform().SetLocalScale({2, 2, 2});
    // Position and size are local to the cart, whose scale of 2 puts the boxes at x = -2 and 2
    // with an edge of 1. That leaves a gap between them around x = 0.
    BoxCollider* left = Box("left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart->transform());
    BoxCollider* right = Box("right", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart->transform());
    Rigidbody* body = cart->AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Record(left);
    Record(right);
    // The cart has no collider of its own, so its recorder is added directly and hears only what
    // its children's colliders pass up.
    cart->AddComponent<Recorder>()->log = &log;
    Step(100);
    EXPECT_EQ(left->attachedRigidbody(), body);
    EXPECT_EQ(right->attachedRigidbody(), body);
    // Each child box is 1 across after scaling; the body rests on them.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, left);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
    // A ray through the gap must reach the floor: the body is made of two separate boxes, not one
    // hull around both.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "floor");
    // Each child lands on its own: its collision carries its own contact points, and the body's object
    // hears both.
    for (BoxCollider* child : {left, right}) {
        SCOPED_TRACE(child->gameObject().name());
        Recorder* recorder = child->GetComponent<Recorder>();
        ASSERT_EQ(recorder->collisions.size(), 1u);
        for (const ContactPoint& p : recorder->collisions[0].contacts) {
            EXPECT_EQ(p.thisCollider, child);
            EXPECT_EQ(p.otherCollider->gameObject().name(), "floor");
        }
    }
    EXPECT_EQ(Folded("cart"), (std::vector<std::string>{"cart collision floor *"}));
    // One entry from each child and two from the cart, which hears both landings. More would mean
    // that a resting contact was reported again.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(BodyTest, ReparentedColliderJoinsOrLeavesABody) {
    BoxCollider* cart = Box("cart", {0, 5, 0});
    Rigidbody* body = Body(cart, false, false);
    BoxCollider* crate = Box("crate", {3, 5, 0});
    Step();
    EXPECT_EQ(crate->attachedRigidbody(), nullptr);
    // Parenting keeps the crate's world position, so it stays at x = 3, where the ray below looks
    // for it. The body picks up the new collider in the next step.
    crate->transform().SetParent(&cart->transform());
    body->SetVelocity({0, 0, 2});
    Step();
    EXPECT_EQ(crate->attachedRigidbody(), body);
    Step(9);
    // One step and then nine more at 2 m/s give 10 * 0.02 * 2 = 0.4 m.
    EXPECT_NEAR(crate->transform().position().z, 0.4f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0.4f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, crate);
    crate->transform().SetParent(nullptr);
    Step();
    EXPECT_EQ(crate->attachedRigidbody(), nullptr);
    // Read after the step in which the crate left the body. From then on it is a static collider
    // and must not move at all, though the cart travels on.
    const float z = crate->transform().position().z;
    Step(5);
    EXPECT_EQ(crate->transform().position().z, z);
}

TEST_F(BodyTest, StaticColliderFollowsItsTransform) {
    BoxCollider* wall = Box("wall", {0, 0, 0});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-5f);
    wall->transform().SetPosition({3, 0, 0});
    wall->transform().SetLocalScale({2, 1, 1});
    // Queries see the move after the next step, or at once after a sync.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    // A unit box scaled by 2 along x reaches 1 m either side of its centre, so the near face is at
    // 3 - 1 = 2, and at 5 - 1 = 4 after the next move.
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-5f);
    wall->transform().SetPosition({5, 0, 0});
    Step();
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-5f);
}

// Normals point from the other collider towards the receiver; the relative velocity is the other's minus
// the receiver's, both from the start of the step.
TEST_F(BodyTest, CollisionNormalAndRelativeVelocity) {
    struct Case {
        const char* name;
        glm::vec3 moverVelocity;
        bool gravity;
        bool otherDynamic;
        glm::vec3 otherVelocity;
        glm::vec3 otherPosition;
        glm::vec3 otherSize;
        glm::vec3 moverNormal;  // the other's normal is the opposite
    };
    const Case cases[] = {
        {"landing on a floor", {0, 0, 0}, true, false, {0, 0, 0}, {0, -1.5f, 0}, {10, 1, 10}, {0, 1, 0}},
        {"walking into a wall", {3, 0, 0}, false, false, {0, 0, 0}, {2, 0, 0}, {1, 4, 4}, {-1, 0, 0}},
        {"walking into a wall along -z",
         {0, 0, -2},
         false,
         false,
         {0, 0, 0},
         {0, 0, -2},
         {4, 4, 1},
         {0, 0, 1}},
        {"two bodies head on", {2, 0, 0}, false, true, {-1, 0, 0}, {2, 0, 0}, {1, 1, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* mover = Box("mover", {0, 0, 0});
        Rigidbody* moverBody = Body(mover, false, c.gravity);
        Recorder* moverLog = Record(mover);
        BoxCollider* other = Box("other", c.otherPosition, c.otherSize);
        Recorder* otherLog = Record(other);
        Rigidbody* otherBody = c.otherDynamic ? Body(other, false, false) : nullptr;
        moverBody->SetVelocity(c.moverVelocity);
        if (otherBody) otherBody->SetVelocity(c.otherVelocity);
        glm::vec3 moverVelocity(0), otherVelocity(0);
        // Velocities are sampled before each step because the contact changes them during it; when
        // the loop ends they hold the values the colliding step began with. The limit of 100 steps
        // turns a missed collision into a failure instead of an endless loop.
        for (int i = 0; i < 100 && moverLog->collisions.empty(); ++i) {
            moverVelocity = moverBody->velocity();
            otherVelocity = otherBody ? otherBody->velocity() : glm::vec3(0);
            Step();
        }
        ASSERT_EQ(moverLog->collisions.size(), 1u);
        ASSERT_EQ(otherLog->collisions.size(), 1u);
        const Collision& atMover = moverLog->collisions[0];
        const Collision& atOther = otherLog->collisions[0];
        EXPECT_EQ(atMover.collider, other);
        // A static other has no body, so the collision must carry null here.
        EXPECT_EQ(atMover.rigidbody.Get(), otherBody);
        EXPECT_EQ(atOther.collider, mover);
        EXPECT_EQ(atOther.rigidbody, moverBody);
        ASSERT_FALSE(atMover.contacts.empty());
        for (const ContactPoint& p : atMover.contacts) {
            ExpectNear(p.normal, c.moverNormal, 1e-3f);
            EXPECT_EQ(p.thisCollider, mover);
        }
        for (const ContactPoint& p : atOther.contacts) ExpectNear(p.normal, -c.moverNormal, 1e-3f);
        ExpectNear(atMover.relativeVelocity, otherVelocity - moverVelocity, 1e-5f);
        ExpectNear(atOther.relativeVelocity, moverVelocity - otherVelocity, 1e-5f);
        // Seen from a receiver moving into the other, the other comes at it along the normal; the game
        // negates the relative velocity to get the walker's own, which then points against the normal.
        EXPECT_GT(glm::dot(atMover.relativeVelocity, c.moverNormal), 0.0f);
        DestroyImmediate(&mover->gameObject());
        DestroyImmediate(&other->gameObject());
    }
}

TEST_F(BodyTest, ContactPointLiesOnTheOtherSurface) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider* box = Box("box", {0, 1, 0});
    Body(box);
    Recorder* recorder = Record(box);
    Step(60);
    ASSERT_EQ(recorder->collisions.size(), 1u);
    // The floor's top is at y = 0. The height is checked on the receiver's side, so it must be the
    // floor's surface and not a point inside the sunken box.
    for (const ContactPoint& p : recorder->collisions[0].contacts) EXPECT_NEAR(p.point.y, 0.0f, 1e-4f);
    EXPECT_EQ(Folded("box"), (std::vector<std::string>{"box collision floor"}));  // resting adds no more
}

TEST_F(BodyTest, CollisionHandlerDestroyingTheOther) {
    BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Recorder* recorder = Record(floor);
    // The handler destroys the other object while collisions are still being delivered, so
    // delivery has to cope with bodies and colliders that vanish midway.
    recorder->onCollision = [](const Collision& c) { DestroyImmediate(c.gameObject()); };
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        // The bottom of each box starts 0.01 m inside the floor, so all three touch from the first
        // step, and 2 m of spacing keeps them off each other.
        BoxCollider* box = Box("box", {x, 0.49f, 0});
        Body(box);
        Record(box);
    }
    Step(3);
    EXPECT_EQ(Folded("floor"), (std::vector<std::string>{"floor collision box *"}));
    // The boxes have recorders too, but each box is gone before its own side of the collision
    // could be delivered.
    EXPECT_TRUE(Folded("box").empty());
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().colliderCount(), 1u);
}

// Two fresh worlds fed the same scene end bit for bit in the same place.
TEST_F(BodyTest, FreshWorldsAreBitIdentical) {
    auto run = [this]() {
        // The old engine is torn down before the new one is built, so the two never exist
        // together. The step length and the random seed are then set again, as both runs must
        // start from the same state.
        _engine.reset();
        _engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _assets});
        _engine->time().fixedDeltaTime = kStep;
        Random::InitState(7);
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("wall", {3, 1, 0}, {1, 2, 10});
        Box("zone", {0, 0.5f, 0}, {2, 1, 2}, true);
        std::vector<Transform*> boxes;
        for (int i = 0; i < 30; ++i) {
            // The random calls sit inside braces, where C++ evaluates them left to right. As plain
            // function arguments their order would be unspecified, and the scene could differ
            // between compilers.
            BoxCollider* box =
                Box("box", {Random::Range(-2.0f, 2.0f), 1 + i * 0.6f, Random::Range(-2.0f, 2.0f)},
                    {0.4f, 0.8f, 0.4f});
            box->transform().SetEulerAngles({Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0});
            Rigidbody* body = Body(box);
            body->SetVelocity({Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f)});
            boxes.push_back(&box->transform());
        }
        Step(150);
        std::vector<float> out;
        for (Transform* t : boxes) {
            const glm::vec3 p = t->position();
            const glm::quat q = t->rotation();
            // Seven floats per box, so 30 boxes give 210 numbers. They are copied out because the
            // transforms die with this engine when the next run starts.
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // This must stop the test on a mismatch, since the byte comparison below reads the first run's
    // length from both arrays.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, so even a
    // change of sign on a zero is caught.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(BodyTest, AuthoredFieldsReadFromTemplates) {
    const Template original(Json::parse(R"({
        "name": "walker", "layer": 11,
        "components": [
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.25, "useGravity": false,
             "isKinematic": true, "constraints": 112},
            {"type": "BoxCollider", "center": [0, 0.4, 0], "size": [0.4, 0.8, 0.4], "isTrigger": true}
        ]})"),
                            "walker.json");
    GameObject* walker = Instantiate(original);
    auto* body = walker->GetComponent<Rigidbody>();
    auto* box = walker->GetComponent<BoxCollider>();
    ASSERT_TRUE(body && box);
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->angularDrag(), 0.25f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(box->center(), glm::vec3(0, 0.4f, 0));
    EXPECT_EQ(box->size(), glm::vec3(0.4f, 0.8f, 0.4f));
    EXPECT_TRUE(box->isTrigger());
    // No step has run yet, so the collider must find its body as soon as the template is
    // instantiated.
    EXPECT_EQ(box->attachedRigidbody(), body);
    // The box is 0.8 high around a centre at 0.4, so it spans y = 0 to 0.8, and its width of 0.4
    // gives 0.2 either side of the origin.
    const Bounds b = box->bounds();
    ExpectNear(b.min(), {-0.2f, 0, -0.2f}, 1e-6f);
    ExpectNear(b.max(), {0.2f, 0.8f, 0.2f}, 1e-6f);
}

}  // namespace
}  // namespace Walkers::Test
