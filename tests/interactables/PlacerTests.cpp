#include <gtest/gtest.h>

#include "interactables/AInteractable.h"
#include "interactables/PlacementFixture.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

class PlacerTest : public PlacementFixture {
protected:
    /// Places `kind` at x, z with a press, a release and, for aimed kinds, a second touch.
    AInteractable* PlaceAt(InteractableType kind, float x, float z) {
        FingerTo(x, z);
        Placer().StartPlacing(kind);
        Tick();
        Lift();
        if (Placer().IsPlacing()) {
            FingerTo(x, z + 2);
            Lift();
        }
        AInteractable* last = nullptr;
        for (auto* a : Placer().gameObject().GetComponentsInChildren<AInteractable>(true)) last = a;
        return last;
    }
};

TEST_F(PlacerTest, PlacingSpendsTheCostCancellingNothingAndRemovingRefundsFive) {
    Play();
    const struct {
        InteractableType kind;
        int cost;
    } cases[] = {{InteractableType::Jumper, 1}, {InteractableType::Thrower, 2}, {InteractableType::Box, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(InteractableTypeName(c.kind)));
        const int before = Energy();
        FingerTo(0, 1);
        Placer().StartPlacing(c.kind);
        EXPECT_TRUE(Placer().IsPlacing());
        Placer().Cancel();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(Energy(), before);
        Lift();

        AInteractable* placed = PlaceAt(c.kind, 0, 1);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(Energy(), before - c.cost);
        Placer().Deconstruct(placed);
        Tick();
        EXPECT_EQ(PlacedCount(), 0);
        // The refund is fixed, whatever the kind cost.
        EXPECT_EQ(Energy(), before - c.cost + InteractablePlacer::kDeconstructRefund);
    }
}

TEST_F(PlacerTest, APressSelectsAPlacedInteractableAndAPressOnTheFloorDropsIt) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, -1, 1);
    AInteractable* b = PlaceAt(InteractableType::Jumper, 1, 1);
    ASSERT_TRUE(a && b);
    const struct {
        const char* press;
        float x, z;
        AInteractable* selected;
    } steps[] = {
        {"first", -1, 1, a}, {"second", 1, 1, b}, {"second again", 1, 1, b}, {"floor", 0, 3, nullptr}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press);
        FingerAt(Screen(FloorAt(s.x, s.z) + glm::vec3(0, 0.25f, 0)));
        Lift();
        EXPECT_EQ(Placer().SelectedPlaced(), s.selected);
        EXPECT_EQ(a->IsSelected(), s.selected == a);
        EXPECT_EQ(b->IsSelected(), s.selected == b);
    }
}

TEST_F(PlacerTest, RemovingTheSelectedLeavesNoSelection) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Hammer, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_EQ(Placer().SelectedPlaced(), a);
    a->CallDeconstruct();
    Tick();
    EXPECT_FALSE(Placer().IsSelectedPlaced());
    Placer().Deselect();
    EXPECT_EQ(Energy(), 10 - 2 + 5);
}

TEST_F(PlacerTest, ThePanelsRemoveControlTakesItsPressAndRemovesTheSelected) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Thrower, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_TRUE(a->IsSelected());
    const auto control =
        Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement("RemoveControl");
    ASSERT_TRUE(control.screenCenter);
    FingerAt(*control.screenCenter);
    // The press belongs to the UI: the floor behind the control does not take the selection away.
    EXPECT_TRUE(a->IsSelected());
    Lift();
    Tick();
    EXPECT_EQ(PlacedCount(), 0);
    EXPECT_EQ(Energy(), 10 - 2 + InteractablePlacer::kDeconstructRefund);
}

TEST_F(PlacerTest, AfterTheRunStartsNothingCanBeSelected) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_TRUE(a->IsSelected());
    Level().StartRun();
    Tick();
    EXPECT_FALSE(a->IsSelected());
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    EXPECT_FALSE(Placer().IsSelectedPlaced());
    Lift();
}

TEST_F(PlacerTest, StartingAPlacementHidesTheSelectionAndTheLayout) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_TRUE(a->IsSelected());
    FingerTo(0, 3);
    Placer().StartPlacing(InteractableType::Jumper);
    EXPECT_FALSE(a->IsSelected());
    Platform::GameObject* hud = Level().gameObject().transform().Find("Hud")
                                    ? &Level().gameObject().transform().Find("Hud")->gameObject()
                                    : nullptr;
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->activeSelf());
    Lift();
    EXPECT_TRUE(hud->activeSelf());
}

}  // namespace
}  // namespace Walkers::Test
