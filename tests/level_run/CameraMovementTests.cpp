#include <gtest/gtest.h>

#include "interactables/InteractableFinish.h"
#include "interactables/PlacementFixture.h"
#include "level_run/CameraMovement.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

TEST(CameraStepTest, AStepOverAnEdgeIsDroppedWhileTheEdgeItselfIsInside) {
    const struct {
        float value, delta, expected;
    } cases[] = {{0, 1, 1}, {2.5f, 0.5f, 3}, {2.9f, 0.2f, 2.9f}, {-2.9f, -0.2f, -2.9f}, {-2.5f, -0.5f, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + c.delta);
        // Box centred on 0 and 6 wide: edges at -3 and 3.
        EXPECT_FLOAT_EQ(CameraMovement::StepAxis(c.value, c.delta, 0, 6), c.expected);
    }
}

class CameraMovementTest : public PlacementFixture {
protected:
    Platform::Transform& Rig() const { return Level().GetCameraMovement()->transform(); }
    /// Finger 0 drags by `delta` pixels over a few frames from `from`.
    void Drag(glm::vec2 from, glm::vec2 delta, int frames = 5) {
        FingerAt(from);
        for (int i = 1; i <= frames; ++i) FingerAt(from + delta * (static_cast<float>(i) / frames));
        Lift();
    }
};

TEST_F(CameraMovementTest, TheLevelFollowsTheFingerUnlessPlacingOrPressingTheUi) {
    PatchGameSettings(R"({"cameraMovementSpeed": 2.0})");
    Play();
    const glm::vec2 middle(270, 500);
    glm::vec3 start = Rig().position();
    Tick(5);
    EXPECT_EQ(Rig().position(), start) << "no finger, no move";

    Drag(middle, {100, 0});
    EXPECT_LT(Rig().position().x, start.x) << "dragging right moves the rig left";
    EXPECT_EQ(Rig().position().y, start.y);

    start = Rig().position();
    FingerAt(middle);
    Placer().StartPlacing(InteractableType::Jumper);
    for (int i = 1; i <= 5; ++i) FingerAt(middle + glm::vec2(20 * i, 0));
    EXPECT_EQ(Rig().position(), start) << "no pan while placing";
    Lift();

    const auto found =
        Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement("RunButton");
    ASSERT_TRUE(found.screenCenter);
    start = Rig().position();
    Drag(*found.screenCenter, {100, 0});
    EXPECT_EQ(Rig().position(), start) << "no pan from a button";
}

TEST_F(CameraMovementTest, AStepPastTheLimitsLeavesThatAxisAndMovesTheOther) {
    PatchGameSettings(R"({"cameraMovementSpeed": 2.0})");
    Play();
    // The fixture's limits box is 6 wide around x 0 and 8 deep around z 2: put the rig just inside its
    // right edge.
    glm::vec3 p = Rig().position();
    p.x = 2.99f;
    p.z = 2.0f;
    Rig().SetPosition(p);
    // Dragging left and down moves the rig right (past the edge) and forward.
    Drag({300, 600}, {-100, -100});
    EXPECT_FLOAT_EQ(Rig().position().x, 2.99f);
    EXPECT_GT(Rig().position().z, p.z);
}

TEST_F(CameraMovementTest, ACompletedLevelFliesToTheFinishViewpointAndLightsTheFireworks) {
    Play();
    auto* finish = Level().gameObject().GetComponentInChildren<InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    ASSERT_FALSE(finish->Fireworks()->gameObject().activeSelf());
    Level().GetCameraMovement()->OnLevelComplete();
    EXPECT_FALSE(Level().GetCameraMovement()->IsInited());
    RunFor(1.1f);
    EXPECT_NEAR(glm::distance(Rig().position(), finish->CameraPos()->position()), 0.0f, 0.01f);
    EXPECT_TRUE(finish->Fireworks()->gameObject().activeSelf());
}

TEST_F(CameraMovementTest, WithoutAFinishPanningStopsAndNothingFlies) {
    Play();
    Platform::DestroyImmediate(
        &Level().gameObject().GetComponentInChildren<InteractableFinish>()->gameObject());
    const glm::vec3 start = Rig().position();
    Level().GetCameraMovement()->OnLevelComplete();
    RunFor(1.1f);
    EXPECT_FALSE(Level().GetCameraMovement()->IsInited());
    EXPECT_EQ(Rig().position(), start);
}

}  // namespace
}  // namespace Walkers::Test
