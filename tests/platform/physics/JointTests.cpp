#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsFixture.h"

namespace Walkers::Test {
namespace {

using namespace Platform;

// The signed turn of `q` about the unit `axis`, in degrees (the twist part of a swing-twist split).
float TurnAbout(const glm::quat& q, const glm::vec3& axis) {
    const float s = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
    float angle = 2.0f * std::atan2(s, q.w);
    if (angle > glm::pi<float>()) angle -= glm::two_pi<float>();
    if (angle < -glm::pi<float>()) angle += glm::two_pi<float>();
    return glm::degrees(angle);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class JointTest : public PhysicsFixture {
protected:
    // A fresh engine, for cases that each need a world of their own.
    void Fresh() {
        _engine.reset();
        _engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _assets});
        _engine->time().fixedDeltaTime = kStep;
    }
    // A dynamic box with a body on a new object.
    Rigidbody* Bone(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                    Transform* parent = nullptr, bool gravity = true) {
        BoxCollider* box = Box(name, position, size, false, parent);
        return Body(box, false, gravity);
    }
};

// Pendulums: a bob 1 m from its pivot, let go 45 degrees below the horizontal, swings through the bottom
// and keeps the anchor on the pivot.
TEST_F(JointTest, PendulumSwingsAndKeepsItsAnchor) {
    struct Case {
        const char* name;
        bool hinge;    // HingeJoint about z, or a CharacterJoint with room to swing
        bool toWorld;  // no connected body: the pivot is a point of the world
        bool chained;  // a second bob hangs from the first
    };
    const Case cases[] = {
        {"hinge to a kinematic pivot", true, false, false},
        {"hinge to the world", true, true, false},
        {"character joint to a kinematic pivot", false, false, false},
        {"double pendulum of hinges", true, false, true},
        {"double pendulum of character joints", false, true, true},
    };
    const glm::vec3 pivot(0, 5, 0);
    const glm::vec3 arm(std::sqrt(0.5f), -std::sqrt(0.5f), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Rigidbody* pivotBody = c.toWorld ? nullptr : Body(Box("pivot", pivot, {0.2f, 0.2f, 0.2f}), true);
        // Each bob's local -x points back along the arm to what it hangs from.
        auto bob = [&](const std::string& name, const glm::vec3& at, Rigidbody* to) {
            Rigidbody* body = Bone(name, at, {0.2f, 0.2f, 0.2f});
            body->transform().SetEulerAngles({0, 0, -45});
            if (c.hinge) {
                auto* joint = body->gameObject().AddComponent<HingeJoint>();
                joint->SetAnchor({-1, 0, 0});
                joint->SetAxis({0, 0, 1});
                joint->SetConnectedBody(to);
            } else {
                auto* joint = body->gameObject().AddComponent<CharacterJoint>();
                joint->SetAnchor({-1, 0, 0});
                joint->SetSwingLimits(30, 120);  // the swing is about the axis across
                joint->SetConnectedBody(to);
            }
            return body;
        };
        Rigidbody* first = bob("bob", pivot + arm, pivotBody);
        Rigidbody* second = c.chained ? bob("bob2", pivot + 2.0f * arm, first) : nullptr;
        float farthestX = 0;
        float worstGap = 0;
        for (int i = 0; i < 100; ++i) {
            Step();
            const glm::vec3 p = first->transform().position();
            farthestX = std::min(farthestX, p.x);
            worstGap = std::max(worstGap, std::abs(glm::distance(p, pivot) - 1.0f));
            if (second)
                worstGap =
                    std::max(worstGap, std::abs(glm::distance(second->transform().position(), p) - 1.0f));
        }
        EXPECT_LT(farthestX, -0.3f);  // it swung through the bottom to the other side
        EXPECT_LT(worstGap, 0.01f);
        EXPECT_TRUE(first->GetComponent<Joint>()->isHolding());
    }
}

// A body on a joint to the world, pushed one way about an axis and then the other, stops at the limits.
TEST_F(JointTest, LimitsHold) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        glm::vec3 torqueAxis;
        float low, high;  // where the turn about the torque axis must stop
    };
    const Case cases[] = {
        {"hinge -10..60",
         [](GameObject& go) {
             auto* j = go.AddComponent<HingeJoint>();
             j->SetAxis({0, 0, 1});
             j->SetUseLimits(true);
             j->SetLimits({-10, 60});
         },
         {0, 0, 1},
         -10,
         60},
        {"hinge -90..-30, away from the rest pose",
         [](GameObject& go) {
             auto* j = go.AddComponent<HingeJoint>();
             j->SetAxis({1, 0, 0});
             j->SetUseLimits(true);
             j->SetLimits({-90, -30});
         },
         {1, 0, 0},
         -90,
         -30},
        {"twist -10..60",
         [](GameObject& go) {
             auto* j = go.AddComponent<CharacterJoint>();
             j->SetAxis({0, 0, 1});
             j->SetTwistLimits(-10, 60);
             j->SetSwingLimits(20, 20);
         },
         {0, 0, 1},
         -10,
         60},
        {"swing1 about the swing axis",
         [](GameObject& go) {
             auto* j = go.AddComponent<CharacterJoint>();
             j->SetAxis({0, 0, 1});
             j->SetSwingAxis({1, 0, 0});
             j->SetSwingLimits(35, 15);
         },
         {1, 0, 0},
         -35,
         35},
        {"swing2 across both axes",
         [](GameObject& go) {
             auto* j = go.AddComponent<CharacterJoint>();
             j->SetAxis({0, 0, 1});
             j->SetSwingAxis({1, 0, 0});
             j->SetSwingLimits(35, 15);
         },
         {0, 1, 0},
         -15,
         15},
        // The smaller swing is the middle Euler angle: either way round.
        {"swing1 the smaller",
         [](GameObject& go) {
             auto* j = go.AddComponent<CharacterJoint>();
             j->SetAxis({0, 0, 1});
             j->SetSwingAxis({1, 0, 0});
             j->SetSwingLimits(15, 50);
         },
         {1, 0, 0},
         -15,
         15},
        {"swing2 the larger",
         [](GameObject& go) {
             auto* j = go.AddComponent<CharacterJoint>();
             j->SetAxis({0, 0, 1});
             j->SetSwingAxis({1, 0, 0});
             j->SetSwingLimits(15, 50);
         },
         {0, 1, 0},
         -50,
         50},
    };
    constexpr float kTolerance = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Rigidbody* body = Bone("bar", {0, 5, 0}, {0.3f, 0.3f, 1.0f}, nullptr, false);
        c.add(body->gameObject());
        // Pushed gently, about as fast as a falling limb turns, so a step's travel is small against the
        // tolerance; the first steps bring a range that leaves out the rest pose into reach.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 300; ++i) {
            body->AddTorque(c.torqueAxis * (i < 120 ? 2.0f : -2.0f), ForceMode::Acceleration);
            Step();
            if (i < 20) continue;
            const float turn = TurnAbout(body->transform().rotation(), c.torqueAxis);
            low = std::min(low, turn);
            high = std::max(high, turn);
        }
        EXPECT_NEAR(high, c.high, kTolerance);
        EXPECT_NEAR(low, c.low, kTolerance);
        EXPECT_NEAR(glm::distance(body->transform().position(), glm::vec3(0, 5, 0)), 0.0f, 0.01f);
    }
}

// Two overlapping bodies on a joint push each other apart only when the joint lets them collide.
TEST_F(JointTest, JointedBodiesCollideOnlyWhenAllowed) {
    struct Case {
        const char* name;
        bool before;  // enableCollision when the joint takes hold
        bool after;   // and after ten steps
    };
    const Case cases[] = {{"default", false, false},
                          {"enableCollision", true, true},
                          {"switched on while holding", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        log.clear();
        Rigidbody* a = Bone("a", {0, 5, 0}, {1, 1, 1}, nullptr, false);
        Rigidbody* b = Bone("b", {0.8f, 5, 0}, {1, 1, 1}, nullptr, false);
        Record(a);
        auto* joint = b->gameObject().AddComponent<CharacterJoint>();
        joint->SetConnectedBody(a);
        joint->SetAnchor({-0.4f, 0, 0});
        joint->SetEnableCollision(c.before);
        Step(10);
        EXPECT_EQ(Folded("a").empty(), !c.before);
        joint->SetEnableCollision(c.after);
        Step(10);
        EXPECT_EQ(Folded("a").empty(), !c.after);
        EXPECT_TRUE(joint->isHolding());
    }
}

// Bones under bones: a kinematic bone keeps its joint, and turned dynamic it hangs from it.
TEST_F(JointTest, KinematicToDynamicKeepsTheJoint) {
    Rigidbody* root = Body(Box("root", {0, 5, 0}, {0.2f, 0.2f, 0.2f}), true);
    const glm::vec3 arm(std::sqrt(0.5f), -std::sqrt(0.5f), 0);
    Rigidbody* bone = Bone("bone", arm, {0.2f, 0.2f, 0.2f}, &root->transform());
    bone->transform().SetLocalEulerAngles({0, 0, -45});
    bone->SetIsKinematic(true);
    auto* joint = bone->gameObject().AddComponent<HingeJoint>();
    joint->SetConnectedBody(root);
    joint->SetAnchor({-1, 0, 0});
    joint->SetAxis({0, 0, 1});
    Step(10);
    EXPECT_TRUE(joint->isHolding());
    EXPECT_LT(glm::distance(bone->transform().position(), glm::vec3(0, 5, 0) + arm), 1e-6f);

    bone->SetIsKinematic(false);
    Step(30);
    EXPECT_TRUE(joint->isHolding());
    const glm::vec3 p = bone->transform().position();
    EXPECT_LT(p.x, 0.3f);
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 5, 0)), 1.0f, 0.01f);
    // The transform under its parent bone says where the body is.
    EXPECT_LT(glm::distance(p, bone->position()), 1e-4f);
}

// Dynamic bones under dynamic bones: each transform ends every step where its body is, whichever body
// entered the world first.
TEST_F(JointTest, NestedDynamicBonesWriteBackInAnyOrder) {
    for (bool childFirst : {false, true}) {
        SCOPED_TRACE(childFirst ? "children entered first" : "parents entered first");
        Fresh();
        // A chain of three, each 0.5 m out along x from the one above, hinged to it.
        std::vector<BoxCollider*> boxes;
        Transform* parent = nullptr;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(Box("link" + std::to_string(i),
                                i == 0 ? glm::vec3(0, 5, 0) : glm::vec3(0.5f, 0, 0), {0.2f, 0.2f, 0.2f},
                                false, parent));
            parent = &boxes.back()->transform();
        }
        std::vector<Rigidbody*> bodies(3);
        for (int k = 0; k < 3; ++k) {
            const int i = childFirst ? 2 - k : k;
            bodies[static_cast<std::size_t>(i)] = Body(boxes[static_cast<std::size_t>(i)]);
        }
        bodies[0]->SetUseGravity(false);
        for (std::size_t i = 1; i < 3; ++i) {
            auto* joint = bodies[i]->gameObject().AddComponent<HingeJoint>();
            joint->SetConnectedBody(bodies[i - 1]);
            joint->SetAnchor({-0.5f, 0, 0});
            joint->SetAxis({0, 0, 1});
        }
        float worst = 0, worstLink = 0;
        for (int s = 0; s < 60; ++s) {
            Step();
            for (std::size_t i = 0; i < 3; ++i) {
                worst =
                    std::max(worst, glm::distance(bodies[i]->transform().position(), bodies[i]->position()));
                if (i > 0)
                    worstLink = std::max(
                        worstLink,
                        std::abs(glm::distance(bodies[i]->position(), bodies[i - 1]->position()) - 0.5f));
            }
        }
        EXPECT_LT(worst, 1e-4f);
        EXPECT_LT(worstLink, 0.03f);
        EXPECT_LT(bodies[2]->position().y, 4.8f);
    }
}

// Whatever goes first, the world never keeps a constraint on a body that is gone.
TEST_F(JointTest, DestroyOrdersAreSafe) {
    struct Scene {
        GameObject* pivot;
        GameObject* bob;
        Rigidbody* pivotBody;
        Rigidbody* bobBody;
        CharacterJoint* joint;
    };
    using Action = std::function<void(Scene&)>;
    const Action bobBody = [](Scene& s) { DestroyImmediate(s.bobBody); };
    const Action pivotBody = [](Scene& s) { DestroyImmediate(s.pivotBody); };
    const Action joint = [](Scene& s) { DestroyImmediate(s.joint); };
    const Action bob = [](Scene& s) { DestroyImmediate(s.bob); };
    const Action pivot = [](Scene& s) { DestroyImmediate(s.pivot); };
    struct Case {
        const char* name;
        std::vector<Action> actions;  // a step between each
        bool bobFallsFree;
    };
    const std::vector<Case> cases = {
        {"the joint's body, then the joint", {bobBody, joint}, false},
        {"the joint, then its body", {joint, bobBody}, false},
        {"the connected body", {pivotBody}, true},
        {"the connected object, then the joint's", {pivot, bob}, false},
        {"the joint's object, then the connected", {bob, pivot}, false},
        {"both objects at the end of one frame",
         {[](Scene& s) {
             Destroy(s.bob);
             Destroy(s.pivot);
         }},
         false},
        {"the connected body, disabled", {[](Scene& s) { s.pivotBody->SetEnabled(false); }}, true},
        {"the joint's object, deactivated", {[](Scene& s) { s.bob->SetActive(false); }}, false},
        {"the scene unloaded", {[this](Scene&) { _engine->Shutdown(); }}, false},
        {"the engine gone", {[this](Scene&) { _engine.reset(); }}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene s;
        s.pivotBody = Bone("pivot", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
        s.pivotBody->SetIsKinematic(true);
        s.bobBody = Bone("bob", {1, 5, 0}, {0.2f, 0.2f, 0.2f});
        s.pivot = &s.pivotBody->gameObject();
        s.bob = &s.bobBody->gameObject();
        s.joint = s.bob->AddComponent<CharacterJoint>();
        s.joint->SetConnectedBody(s.pivotBody);
        s.joint->SetAnchor({-1, 0, 0});
        Step(5);
        ASSERT_TRUE(s.joint->isHolding());
        const Ref<Rigidbody> bobRef(s.bobBody);
        for (const Action& a : c.actions) {
            a(s);
            if (_engine) Step(5);
        }
        if (!_engine) continue;
        Step(50);
        if (c.bobFallsFree) {
            ASSERT_TRUE(bobRef);
            EXPECT_FALSE(s.joint->isHolding());
            EXPECT_LT(bobRef->position().y, 2.0f);  // no longer held at 1 m from the pivot
        }
    }
}

// A joint that let go takes hold again when both bodies are back, from the pose they are in then.
TEST_F(JointTest, JointTakesHoldAgainWhenBodiesReturn) {
    Rigidbody* pivot = Bone("pivot", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
    pivot->SetIsKinematic(true);
    Rigidbody* bob = Bone("bob", {1, 5, 0}, {0.2f, 0.2f, 0.2f});
    auto* joint = bob->gameObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(pivot);
    Step(20);
    EXPECT_NEAR(bob->position().y, 5.0f, 0.01f);
    pivot->SetEnabled(false);
    Step(10);
    EXPECT_FALSE(joint->isHolding());
    EXPECT_LT(bob->position().y, 4.9f);
    pivot->SetEnabled(true);
    Step();
    EXPECT_TRUE(joint->isHolding());
    const float heldAt = bob->position().y;
    Step(20);
    EXPECT_NEAR(bob->position().y, heldAt, 0.01f);
}

TEST_F(JointTest, AuthoredFieldsAndTheWorldAsAnchor) {
    const Template original(Json::parse(R"({
        "name": "door", "children": [
          {"id": "frame", "name": "frame", "position": [0, 1, 0],
           "components": [{"type": "Rigidbody", "isKinematic": true}]},
          {"id": "leaf", "name": "leaf", "position": [0.5, 1, 0],
           "components": [
             {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 2, 0.1]},
             {"type": "HingeJoint", "connectedBody": "#frame/Rigidbody", "anchor": [-0.5, 0, 0],
              "axis": [0, 1, 0], "useLimits": true, "limits": {"min": -100, "max": 5},
              "enableCollision": true}
           ]},
          {"id": "lamp", "name": "lamp", "position": [3, 2, 0],
           "components": [
             {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
             {"type": "CharacterJoint", "anchor": [0, 0.5, 0], "axis": [0, -1, 0], "swingAxis": [0, 0, 1],
              "lowTwistLimit": -5, "highTwistLimit": 15, "swing1Limit": 10, "swing2Limit": 0}
           ]}
        ]})"),
                            "door.json");
    GameObject* door = Instantiate(original);
    auto* hinge = door->transform().Find("leaf")->GetComponent<HingeJoint>();
    auto* lamp = door->transform().Find("lamp")->GetComponent<CharacterJoint>();
    ASSERT_TRUE(hinge && lamp);
    EXPECT_EQ(hinge->connectedBody(), door->transform().Find("frame")->GetComponent<Rigidbody>());
    EXPECT_EQ(hinge->anchor(), glm::vec3(-0.5f, 0, 0));
    EXPECT_EQ(hinge->axis(), glm::vec3(0, 1, 0));
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_EQ(hinge->limits().min, -100.0f);
    EXPECT_EQ(hinge->limits().max, 5.0f);
    EXPECT_TRUE(hinge->enableCollision());
    EXPECT_EQ(lamp->connectedBody(), nullptr);
    EXPECT_EQ(lamp->swingAxis(), glm::vec3(0, 0, 1));
    EXPECT_EQ(lamp->lowTwistLimit(), -5.0f);
    EXPECT_EQ(lamp->highTwistLimit(), 15.0f);
    EXPECT_EQ(lamp->swing1Limit(), 10.0f);
    EXPECT_EQ(lamp->swing2Limit(), 0.0f);
    // With no connected body the lamp hangs from the world at its anchor.
    Step(50);
    EXPECT_TRUE(lamp->isHolding());
    EXPECT_NEAR(glm::distance(lamp->transform().position(), glm::vec3(3, 2, 0)), 0.0f, 0.01f);
}

TEST_F(JointTest, BadFieldsAreDataErrorsNamingTheField) {
    struct Case {
        const char* joint;  // the joint component's JSON
        const char* path;   // where the error points
        const char* problem;
    };
    const Case cases[] = {
        {R"({"type": "CharacterJoint", "swing1Limit": -5})", "/children/1/components/1/swing1Limit",
         "swing1Limit is -5"},
        {R"({"type": "CharacterJoint", "swing2Limit": 181})", "/children/1/components/1/swing2Limit",
         "within 0..180"},
        {R"({"type": "CharacterJoint", "highTwistLimit": -200})", "/children/1/components/1/highTwistLimit",
         "within -180..180"},
        {R"({"type": "CharacterJoint", "lowTwistLimit": 30, "highTwistLimit": 10})",
         "/children/1/components/1/lowTwistLimit", "lowTwistLimit (30) is above highTwistLimit (10)"},
        {R"({"type": "CharacterJoint", "highTwistLimit": -30})", "/children/1/components/1/highTwistLimit",
         "below lowTwistLimit"},
        {R"({"type": "HingeJoint", "limits": {"min": 20, "max": 10}})", "/children/1/components/1/limits/min",
         "min (20) is above max (10)"},
        {R"({"type": "HingeJoint", "limits": {"max": -100}})", "/children/1/components/1/limits/max",
         "above max"},
        {R"({"type": "HingeJoint", "limits": {"min": -270}})", "/children/1/components/1/limits/min",
         "within -180..180"},
        {R"({"type": "FixedJoint", "connectedBody": "#b/Rigidbody"})",
         "/children/1/components/1/connectedBody", "own body"},
        {R"({"type": "FixedJoint", "connectedBody": "#nobody/Rigidbody"})",
         "/children/1/components/1/connectedBody", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joint);
        const std::string text = std::string(R"({"name": "pair", "children": [
            {"id": "a", "components": [{"type": "Rigidbody"}]},
            {"id": "b", "components": [{"type": "Rigidbody"}, )") +
                                 c.joint + "]}]}";
        const Template original(Json::parse(text), "pair.json");
        try {
            Instantiate(original);
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), "pair.json");
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
        }
    }
}

// An override may move both twist limits past the old pair at once; moving one past the other is an error
// at the override.
TEST_F(JointTest, OverridesCheckTheLimitsTheyLeave) {
    std::ofstream(_assets / "Arm.json") << R"({"id": "upper", "components": [{"type": "Rigidbody"}],
        "children": [{"id": "lower", "position": [0, -0.3, 0], "components": [{"type": "Rigidbody"},
            {"type": "CharacterJoint", "connectedBody": "#upper/Rigidbody",
             "lowTwistLimit": -20, "highTwistLimit": 20}]}]})";
    auto nest = [](const std::string& fields) {
        return Template(
            Json::parse(R"({"children": [{"template": "Arm.json", "overrides": {"#lower/CharacterJoint": )" +
                        fields + "}}]}"),
            "body.json");
    };
    const Template both = nest(R"({"lowTwistLimit": 30, "highTwistLimit": 60})");
    const std::vector<CharacterJoint*> joints = Instantiate(both)->GetComponentsInChildren<CharacterJoint>();
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->lowTwistLimit(), 30.0f);
    EXPECT_EQ(joints[0]->highTwistLimit(), 60.0f);

    const Template lowOnly = nest(R"({"lowTwistLimit": 30})");
    try {
        Instantiate(lowOnly);
        ADD_FAILURE() << "no DataError";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "body.json");
        EXPECT_EQ(e.jsonPath(), "/children/0/overrides/#lower~1CharacterJoint/lowTwistLimit");
    }
}

// The walker's ragdoll, made dynamic mid-air, falls onto the floor and comes to rest in one piece, the
// same way every time.
TEST_F(JointTest, RagdollFallsAndSettles) {
    struct Result {
        std::vector<float> poses;
        float worstGap = 0;    // largest distance between the two sides of any joint's anchor
        float restingGap = 0;  // the same at the end
        float farthest = 0;    // largest distance of a bone from the torso
        float lowest = 1e9f;   // lowest bone centre
        float fastest = 0;     // largest bone speed at the end
        bool finite = true;
    };
    auto run = [this]() {
        Fresh();
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        // Ten bones under the model root as the walker carries them, kinematic with colliders off until death.
        const Template original(ReadJsonFile(WALKERS_ASSETS_DIR "/templates/fixtures/Ragdoll.json"),
                                "templates/fixtures/Ragdoll.json");
        GameObject* ragdoll = Instantiate(original);
        ragdoll->transform().SetPosition({0, 1.0f, 0});
        ragdoll->transform().SetEulerAngles({0, 30, 10});
        std::vector<Rigidbody*> bodies = ragdoll->GetComponentsInChildren<Rigidbody>();
        EXPECT_EQ(bodies.size(), 10u);
        Step(5);  // alive: kinematic, colliders off
        for (Rigidbody* body : bodies) {
            body->SetIsKinematic(false);
            body->SetVelocity({1.5f, 0, 0.5f});
        }
        for (Collider* collider : ragdoll->GetComponentsInChildren<Collider>(true))
            collider->SetEnabled(true);
        Result r;
        const Transform& torso = *ragdoll->transform().Find("torso");
        std::vector<Joint*> joints = ragdoll->GetComponentsInChildren<Joint>();
        EXPECT_EQ(joints.size(), 9u);
        // Each joint's anchor in its connected bone's frame, at rest (the connected bone is the parent).
        std::vector<glm::vec3> anchors, restAnchors;
        for (Joint* joint : joints) {
            glm::vec3 anchor(0.0f);
            if (auto* j = dynamic_cast<CharacterJoint*>(joint)) anchor = j->anchor();
            if (auto* j = dynamic_cast<HingeJoint*>(joint)) anchor = j->anchor();
            EXPECT_EQ(joint->transform().parent(), &joint->connectedBody()->transform());
            anchors.push_back(anchor);
            restAnchors.push_back(joint->transform().localPosition() + anchor);
        }
        for (int s = 0; s < 300; ++s) {
            Step();
            for (Rigidbody* body : bodies) {
                const glm::vec3 p = body->transform().position();
                r.finite = r.finite && Finite(p) && Finite(body->velocity());
                r.farthest = std::max(r.farthest, glm::distance(p, torso.position()));
                r.lowest = std::min(r.lowest, p.y);
            }
            for (std::size_t j = 0; j < joints.size(); ++j) {
                const glm::vec3 mine = joints[j]->transform().TransformPoint(anchors[j]);
                const glm::vec3 theirs =
                    joints[j]->connectedBody()->transform().TransformPoint(restAnchors[j]);
                r.worstGap = std::max(r.worstGap, glm::distance(mine, theirs));
                if (s == 299) r.restingGap = std::max(r.restingGap, glm::distance(mine, theirs));
            }
        }
        for (Rigidbody* body : bodies) {
            r.fastest = std::max(r.fastest, glm::length(body->velocity()));
            const glm::vec3 p = body->transform().position();
            const glm::quat q = body->transform().rotation();
            r.poses.insert(r.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return r;
    };
    const Result first = run();
    EXPECT_TRUE(first.finite);
    // Landing from a metre, knees open by a few centimetres for two or three steps.
    EXPECT_LT(first.worstGap, 0.08f);
    EXPECT_LT(first.restingGap, 0.002f);
    EXPECT_LT(first.farthest, 0.6f);
    EXPECT_GT(first.lowest, 0.0f);
    EXPECT_LT(first.fastest, 0.05f);
    const Result second = run();
    ASSERT_EQ(first.poses.size(), second.poses.size());
    EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace Walkers::Test
