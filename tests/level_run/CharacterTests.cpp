#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "interactables/GameSettings.h"
#include "level_run/CharacterAnimator.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

class CharacterTest : public LevelRunFixture {};

TEST_F(CharacterTest, AWallStraightAheadTurnsTheWalkerBackBelowReverseDot) {
    struct Case {
        float reverseDot;
        float expectedZ;  // the direction's z once it met the wall
    } cases[] = {{-0.5f, -1.0f}, {-0.99f, -1.0f}, {-1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reverseDot);
        TearDown();
        SetUp();
        PatchGameSettings(R"({"reverseDot": )" + std::to_string(c.reverseDot) + "}");
        Character& walker = StartWith("fixtures/Wall");
        const Platform::Ref<Character> ref(&walker);
        RunFor(3.0f);
        ASSERT_TRUE(ref);
        EXPECT_NEAR(walker.Direction().z, c.expectedZ, 1e-3f);
        EXPECT_NEAR(walker.Direction().x, 0.0f, 1e-3f);
        if (c.expectedZ < 0.0f) {
            // It walks back at the walking speed, away from the wall.
            EXPECT_LT(walker.transform().position().z, 2.5f);
            EXPECT_NEAR(walker.Body()->velocity().z, -GameSettings::Required().CharactersSpeed(), 0.05f);
        } else {
            EXPECT_GT(walker.transform().position().z, 2.4f);  // pressed against the wall's face
        }
    }
}

TEST_F(CharacterTest, AWallMetAtAnAngleReflectsTheWalkerUpToSixtyDegreesAndIsNeverClimbed) {
    // The wall stage's wall turned by `angle` about the vertical: the walker, coming along +z, meets it
    // that far from head-on. Below ReverseDot (-0.5: up to 60 degrees, the boundary itself glancing) it is
    // reflected about the wall's face; beyond that it glances along the wall. Either way it stays down.
    struct Case {
        float angle;
        bool reverses;
    } cases[] = {{0.0f, true},   {20.0f, true},  {30.0f, true}, {45.0f, true},
                 {59.5f, true}, {60.5f, false}, {65.0f, false}, {75.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TearDown();
        SetUp();
        PatchLevelNode("fixtures/Wall", "wall",
                       R"({"rotation": [0, )" + std::to_string(c.angle) + R"(, 0], "scale": [4, 1, 0.4]})");
        Character& walker = StartWith("fixtures/Wall");
        const Platform::Ref<Character> ref(&walker);
        float highest = 0.0f;
        const bool turned = RunUntil(
            [&] {
                if (!ref) return true;
                highest = std::max(highest, walker.transform().position().y);
                return walker.Direction().z < 0.999f;
            },
            3.0f);
        ASSERT_TRUE(ref);
        EXPECT_LT(highest, 0.05f) << "climbed the wall";
        if (c.reverses) {
            EXPECT_TRUE(turned);
            // The walker came along +z into a face whose normal is -(sin a, 0, cos a).
            const float a = glm::radians(c.angle);
            EXPECT_NEAR(walker.Direction().x, -std::sin(2.0f * a), 0.02f);
            EXPECT_NEAR(walker.Direction().z, -std::cos(2.0f * a), 0.02f);
        } else {
            EXPECT_FALSE(turned);
            EXPECT_GT(walker.transform().position().z, 2.0f);  // it went on along the wall
        }
    }
}

TEST_F(CharacterTest, ObstaclesLowerThanTheWallProbeAreClimbedTallerOnesTurnTheWalker) {
    // The probe ray runs 0.1 above the walker's feet: a kerb below it is stepped onto, one above it is a
    // wall.
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.04f, true}, {0.08f, true}, {0.12f, false}, {0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TearDown();
        SetUp();
        PatchLevelNode("fixtures/Kerb", "kerb",
                       R"({"position": [0, )" + std::to_string(c.height / 2) + R"(, 3], "scale": [3, )" +
                           std::to_string(c.height) + ", 1]}");
        Character& walker = StartWith("fixtures/Kerb");
        const Platform::Ref<Character> ref(&walker);
        ASSERT_TRUE(RunUntil(
            [&] { return walker.transform().position().z > 3.0f || walker.Direction().z < 0; }, 4.0f));
        if (c.climbs) {
            EXPECT_GT(walker.Direction().z, 0.99f);
            EXPECT_NEAR(walker.transform().position().y, c.height, 0.03f);
        } else {
            EXPECT_LT(walker.Direction().z, -0.99f);
        }
    }
}

TEST_F(CharacterTest, WalkingOffAnEdgeKeepsTheWalkingSpeedThenDrownsOnceAndSinks) {
    Character& walker = StartWith("fixtures/Edge");
    const Platform::Ref<Character> ref(&walker);
    const float speed = GameSettings::Required().CharactersSpeed();
    ASSERT_TRUE(
        RunUntil([&] { return !walker.IsOnFloor() && walker.transform().position().y < -0.1f; }, 3.0f));
    EXPECT_NEAR(walker.Body()->velocity().z, speed, 0.02f);
    EXPECT_LT(walker.Body()->velocity().y, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !walker.IsActive(); }, 3.0f));
    LevelStatusController& tally = *Level().StatusController();
    EXPECT_EQ(tally.DeadNum(), 1);
    EXPECT_EQ(tally.LeftNum(), 1);
    // The ragdoll's joints hold its limbs at their distance from the pelvis while it tumbles and sinks.
    const auto spread = [&] {
        std::vector<float> d;
        for (const auto& bone : walker.RagdollRbs())
            d.push_back(bone ? glm::distance(bone->transform().position(), walker.RootBone()->position())
                             : 0);
        return d;
    };
    const std::vector<float> atDeath = spread();
    float drift = 0.0f;
    for (int step = 0; step < 20 && ref; ++step) {
        RunFor(0.02f);
        const std::vector<float> now = spread();
        for (std::size_t i = 0; i < now.size(); ++i) drift = std::max(drift, std::abs(now[i] - atDeath[i]));
    }
    EXPECT_LT(drift, 0.05f) << "a limb came off";
    // The ragdoll goes on sinking; it is removed only once its root is 5 below the water.
    const float removeBelow = Level().Water()->position().y - Character::kRemoveDepth;
    ASSERT_TRUE(RunUntil([&] { return !ref || ref->RootBone()->position().y < removeBelow + 0.5f; }, 10.0f));
    ASSERT_TRUE(ref) << "removed before its root was 5 below the water";
    ASSERT_TRUE(RunUntil([&] { return !ref; }, 2.0f));
    // The second walker followed it in: with none reached, the last count fails the level.
    EXPECT_EQ(tally.DeadNum(), 2);
    EXPECT_EQ(Level().GetLevel()->LevelState(), LevelState::End);
    EXPECT_EQ(Level().GetLevel()->CollectedMoney(), 0);
}

TEST_F(CharacterTest, AWalkerExactlyAtTheWaterHeightLivesAndTheSlightestBitLowerDiesOnce) {
    PlayLevel("fixtures/Walk");
    auto* prefab = GameSettings::Required().CharacterPrefab();
    auto tally = std::make_shared<LevelStatusController>(nullptr, 2);
    Character* walker = Platform::Instantiate<Character>(*prefab, Level().CharactersParent());
    walker->Body()->SetIsKinematic(true);  // holds it where the test puts it
    Platform::Transform& water = *Level().Water();
    walker->transform().SetPosition({0.0f, 0.25f, 0.0f});
    water.SetPosition({0.0f, 0.25f, 0.0f});
    walker->Init({0, 0, 1}, &water, tally);
    Tick(3);
    EXPECT_TRUE(walker->IsActive());
    walker->transform().SetPosition({0.0f, std::nextafter(0.25f, 0.0f), 0.0f});
    Tick(3);
    EXPECT_FALSE(walker->IsActive());
    EXPECT_EQ(tally->DeadNum(), 1);
    EXPECT_EQ(tally->LeftNum(), 1);
    // Dead walkers become ragdolls: the bodies are free, their colliders on and on the debris layer.
    for (const auto& part : walker->RagdollRbs()) {
        ASSERT_TRUE(part);
        EXPECT_FALSE(part->isKinematic());
        EXPECT_EQ(part->gameObject().layer(), Platform::Layers::NameToLayer("CharactersDebris"));
    }
    EXPECT_FALSE(walker->Col()->enabled());
}

TEST_F(CharacterTest, TheFloorCheckIsANarrowBoxAsTallAsTheColliderJustBelowTheFeet) {
    // The Walk stage's floor is 3 wide: its top is at 0 and its side at x = 1.5. The walker's collider is
    // 0.44 wide and 0.9 tall, so the box reaches 0.5 below the feet and 0.077 to either side.
    PlayLevel("fixtures/Walk");
    struct Case {
        glm::vec3 feet;
        bool onFloor;
    } cases[] = {{{0.0f, 0.45f, 2.0f}, true},
                 {{0.0f, 0.55f, 2.0f}, false},
                 {{1.57f, 0.1f, 2.0f}, true},
                 {{1.59f, 0.1f, 2.0f}, false},
                 {{0.0f, -0.3f, 2.0f}, true}};
    auto tally = std::make_shared<LevelStatusController>(nullptr, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feet.x << ", " << c.feet.y);
        Character* walker = Platform::Instantiate<Character>(*GameSettings::Required().CharacterPrefab(),
                                                             Level().CharactersParent());
        walker->Body()->SetIsKinematic(true);
        walker->transform().SetPosition(c.feet);
        walker->Init({0, 0, 1}, Level().Water(), tally);
        Tick(3);
        EXPECT_EQ(walker->IsOnFloor(), c.onFloor);
        Platform::DestroyImmediate(&walker->gameObject());
    }
}

TEST_F(CharacterTest, AFreeFallLastsAtLeastTheDeadZoneAndEndsOnTheFirstStepOnTheFloorAfterIt) {
    // A jumper with no push launches the walker where it stands: it is on the floor at once, so only the
    // dead zone holds the free fall.
    struct Case {
        float deadZone;
    } cases[] = {{0.1f}, {0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadZone);
        TearDown();
        SetUp();
        PatchWalker("Character", R"({"freeFallDeadzoneTime": )" + std::to_string(c.deadZone) + "}");
        PatchTemplateComponent("templates/interactables/Jumper.json", "InteractableJump",
                               R"({"jumpVelocity": 0, "forwardVelocity": 0})");
        Character& walker = StartWith("fixtures/Jump");
        ASSERT_TRUE(RunUntil([&] { return walker.IsTweening(); }, 3.0f));
        ASSERT_TRUE(RunUntil([&] { return !walker.IsTweening(); }, 1.0f));
        ASSERT_TRUE(walker.IsFreeFall());
        const float launched = Now();
        ASSERT_TRUE(RunUntil([&] { return !walker.IsFreeFall(); }, 2.0f));
        const float lasted = Now() - launched;
        EXPECT_GE(lasted + 1.0f / 60.0f, c.deadZone);
        EXPECT_LE(lasted, c.deadZone + 0.06f);
    }
}

TEST_F(CharacterTest, AnimatorParametersAreSentOnlyOnChange) {
    Character& walker = StartWith("fixtures/Walk");
    RunFor(0.5f);
    ASSERT_TRUE(walker.IsOnFloor());
    auto* animator = walker.gameObject().GetComponentInChildren<Platform::Animator>();
    auto* poses = walker.gameObject().GetComponentInChildren<CharacterAnimator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(poses, nullptr);
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::IsOnFloor));
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");

    // Written behind the walker's back, a parameter keeps that value for as long as nothing changes: a
    // value sent again on every step would overwrite it.
    animator->SetBool(CharacterAnimator::IsOnFloor, false);
    RunFor(0.3f);
    ASSERT_TRUE(walker.IsOnFloor());
    EXPECT_FALSE(animator->GetBool(CharacterAnimator::IsOnFloor)) << "IsOnFloor was sent again unchanged";

    // The same value asked again is not sent; a new one is.
    struct Case {
        const char* name;
        int parameter;
        void (CharacterAnimator::*set)(bool);
        bool stored;  // the value the walker last sent
    };
    const Case cases[] = {{"IsOnFloor", CharacterAnimator::IsOnFloor, &CharacterAnimator::SetOnFloor, true},
                          {"IsFlip", CharacterAnimator::IsFlip, &CharacterAnimator::SetFlip, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animator->SetBool(c.parameter, !c.stored);
        (poses->*c.set)(c.stored);
        EXPECT_EQ(animator->GetBool(c.parameter), !c.stored);
        (poses->*c.set)(!c.stored);
        (poses->*c.set)(c.stored);
        EXPECT_EQ(animator->GetBool(c.parameter), c.stored);
    }
}

}  // namespace
}  // namespace Walkers::Test
