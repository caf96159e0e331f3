#include <gtest/gtest.h>

#include "interactables/AInteractableBlueprint.h"
#include "interactables/InteractableBlueprintPosRot.h"
#include "interactables/PlacementFixture.h"
#include "level_run/EnergyController.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

TEST(BlueprintSnapTest, YawSnapsToFifteenDegreesWithHalvesToEven) {
    const struct {
        float yaw, snapped;
    } cases[] = {{7, 0},      {8, 15},    {22.5f, 30}, {37.5f, 30}, {7.5f, 0},
                 {52.5f, 60}, {180, 180}, {352, 345},  {353, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_FLOAT_EQ(AInteractableBlueprint::SnapYaw(c.yaw), c.snapped);
    }
}

class BlueprintTest : public PlacementFixture {
protected:
    AInteractableBlueprint& Ghost() const { return *Placer().CurrentBlueprint(); }
    /// A finger already down on (x, z), then the placement of `kind` starts as a palette press would.
    void StartAt(InteractableType kind, float x, float z) {
        FingerTo(x, z);
        Placer().StartPlacing(kind);
        Tick();
    }
};

TEST_F(BlueprintTest, TheSpotRuleAcceptsLevelGroundAndSlopesUpToEighteenDegrees) {
    Play();
    const struct {
        const char* where;
        InteractableType kind;
        float x, z;
        bool available;
    } cases[] = {
        {"flat floor", InteractableType::Jumper, 0, 1, true},
        {"18 degree ramp", InteractableType::Jumper, -2.5f, 5, true},
        {"19 degree ramp", InteractableType::Jumper, 2.5f, 5, false},
        // Water is a trigger on the floor layer: only a kind that may stand in water takes it.
        {"water, jumper", InteractableType::Jumper, 0, 10, false},
        {"water, box", InteractableType::Box, 0, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        StartAt(c.kind, c.x, c.z);
        EXPECT_EQ(Ghost().IsAvailable(), c.available);
        const glm::vec3 hit = FloorAt(c.x, c.z);
        EXPECT_NEAR(glm::distance(Ghost().transform().position(), hit), 0.0f, 0.05f);
        Placer().Cancel();
        Lift();
    }
}

TEST_F(BlueprintTest, NearABadSpotTheGhostStaysOnTheGoodOneUntilTheThreshold) {
    const struct {
        float threshold;
        bool staysAvailable;
    } cases[] = {{3.0f, true}, {2.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        TearDown();
        SetUp();
        PatchGameSettings(R"({"wrongSpawnThreshold": )" + std::to_string(c.threshold) + "}");
        Play();
        const int energy = Energy();
        StartAt(InteractableType::Jumper, 2.5f, 2.0f);
        ASSERT_TRUE(Ghost().IsAvailable());
        const glm::vec3 good = Ghost().transform().position();
        // The 19 degree ramp, about 2.5 units on.
        FingerTo(2.5f, 4.5f);
        EXPECT_EQ(Ghost().IsAvailable(), c.staysAvailable);
        if (c.staysAvailable) {
            EXPECT_EQ(Ghost().transform().position(), good);
        }
        Lift();
        EXPECT_EQ(PlacedCount(), c.staysAvailable ? 1 : 0);
        EXPECT_EQ(Energy(), c.staysAvailable ? energy - 1 : energy);
    }
}

TEST_F(BlueprintTest, TheFootprintOffsetIsAddedInWorldAxesNotTurnedWithTheGhost) {
    // A probe ghost turned a quarter about up, whose small footprint sits 1 unit ahead along z.
    WriteAsset("templates/blueprints/Probe.json", R"({"id": "bp", "rotation": [0, 90, 0], "components": [
        {"type": "BoxCollider", "enabled": false, "center": [0, 0.35, 1], "size": [0.2, 0.2, 0.2]},
        {"type": "InteractableBlueprintPos", "castingCol": "#bp/BoxCollider", "checkLayers": ["Interactables"]}]})");
    PatchGameSettings(R"({"interactables": {"Hammer": {"blueprint": "templates/blueprints/Probe.json"}}})");
    Play();
    const glm::vec3 spot = FloorAt(0, 1);
    const struct {
        const char* where;
        glm::vec3 obstacle;
        bool available;
    } cases[] = {
        {"obstacle 1 along world z", spot + glm::vec3(0, 0.35f, 1), false},
        {"obstacle 1 along the ghost's turned axis", spot + glm::vec3(1, 0.35f, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Platform::GameObject* obstacle = Platform::GameObject::Create("Obstacle");
        obstacle->SetLayer(Platform::Layers::NameToLayer("Interactables"));
        obstacle->transform().SetPosition(c.obstacle);
        obstacle->AddComponent<Platform::BoxCollider>()->SetSize(glm::vec3(0.2f));
        Tick();
        StartAt(InteractableType::Hammer, 0, 1);
        EXPECT_EQ(Ghost().IsAvailable(), c.available);
        Placer().Cancel();
        Lift();
        Platform::DestroyImmediate(obstacle);
    }
}

TEST_F(BlueprintTest, TheSecondStageAimsInFifteenDegreeStepsAndItsReleasePlaces) {
    Play();
    StartAt(InteractableType::Box, 0, 1);
    Lift();
    auto& ghost = dynamic_cast<InteractableBlueprintPosRot&>(Ghost());
    ASSERT_TRUE(ghost.IsPosSet());
    Tick(3);  // no finger: the aim waits
    EXPECT_TRUE(Placer().IsPlacing());
    const glm::vec3 at = ghost.transform().position();
    const float yaw = glm::radians(50.0f);
    FingerAt(Screen(at + 2.0f * glm::vec3(std::sin(yaw), 0, std::cos(yaw))));
    EXPECT_NEAR(ghost.transform().eulerAngles().y, 45.0f, 0.01f);
    EXPECT_EQ(ghost.transform().position(), at);
    Lift();
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_EQ(PlacedCount(), 1);
    EXPECT_EQ(Energy(), 9);
}

TEST_F(BlueprintTest, AFrameWithNoFingerCancelsAOneStageGhostWhileATwoStageOneWaits) {
    Play();
    const struct {
        InteractableType kind;
        bool stillPlacing;
    } cases[] = {{InteractableType::Jumper, false}, {InteractableType::Box, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(InteractableTypeName(c.kind)));
        Placer().StartPlacing(c.kind);
        Tick(2);
        EXPECT_EQ(Placer().IsPlacing(), c.stillPlacing);
        EXPECT_EQ(Energy(), 10);
        if (Placer().IsPlacing()) Placer().Cancel();
        Tick();
    }
}

TEST_F(BlueprintTest, AnUnavailableReleaseInThePositionStageCancels) {
    Play();
    StartAt(InteractableType::Box, 2.5f, 5);
    ASSERT_FALSE(Ghost().IsAvailable());
    Lift();
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_EQ(PlacedCount(), 0);
    EXPECT_EQ(Energy(), 10);
}

TEST_F(BlueprintTest, AQuickTapOnAPaletteButtonPlacesOnTheFloorUnderIt) {
    Play();
    glm::vec2 button{0.0f};
    {
        auto& ui = Platform::Engine::Current().System<Platform::UiSystem>();
        const auto found = ui.FindActiveElement("PaletteJumper");
        ASSERT_TRUE(found.screenCenter);
        button = *found.screenCenter;
    }
    // Press and release in one frame, as a quick tap does.
    _input.Next([button](Platform::InputState& s) {
        s.SetTouch(0, button);
        s.ReleaseTouch(0);
    });
    Tick(3);
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_EQ(PlacedCount(), 1);
    EXPECT_EQ(Energy(), 9);
}

}  // namespace
}  // namespace Walkers::Test
