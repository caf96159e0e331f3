#include <gtest/gtest.h>

#include "interactables/AInteractableBlueprint.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableRedirector.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/PlacementPreview.h"
#include "level_run/WalkerPaths.h"
#include "StateDump.h"
#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

// The placement fixture: a flat floor 8 wide from z -4 to 8, the spawner at (0, 0, -3) facing +z, water at
// -0.6 all round.
class PlacementPreviewTest : public LevelRunFixture {
protected:
    void SetUp() override {
        LevelRunFixture::SetUp();
        PlayLevel("fixtures/Placement");
        RunFor(0.1f);
    }
    InteractablePlacer& Placer() const { return *Level().Placer(); }
    PlacementPreview& Preview() const {
        PlacementPreview* p = Level().gameObject().GetComponentInChildren<PlacementPreview>();
        if (!p) throw std::runtime_error("no preview in the level");
        return *p;
    }
    template <class T>
    T* Placed() const {
        return Placer().gameObject().GetComponentInChildren<T>();
    }
};

TEST_F(PlacementPreviewTest, TheLaneKeepsTheOffsetAtWhichTheWalkersEnteredARedirector) {
    // Off the lane's line by 0.3: the walkers touch its trigger early and to one side of its centre, and walk
    // on along that line, not along the arrow's.
    ASSERT_TRUE(Placer().PlaceAt(InteractableType::Redirector, {0.3f, 0.0f, 1.0f}, 90.0f));
    const InteractableRedirector* redirector = Placed<InteractableRedirector>();
    ASSERT_NE(redirector, nullptr);

    WalkerPaths paths;
    paths.Build(Level(), redirector);
    const WalkerPaths::Entry entry = paths.EntryInto(*redirector);
    ASSERT_TRUE(entry.found);
    WalkerPaths::Preview preview;
    paths.PreviewOf(*redirector, InteractableType::Redirector, entry, preview);
    ASSERT_TRUE(preview.hasOutgoing);
    EXPECT_NEAR(preview.outgoing.direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(preview.outgoing.from.x, 0.0f, 1e-3f);
    EXPECT_LT(preview.outgoing.from.z, 0.5f) << "the turn is where the walker enters, before the arrow's centre";
    // It runs on to the floor's edge at x 4, less the walker's half width at most.
    EXPECT_GT(preview.outgoing.to.x, 3.5f);
    EXPECT_LT(preview.outgoing.to.x, 4.3f);
    // Where the walkers walk off it, they drown.
    ASSERT_TRUE(preview.hasFlight);
    EXPECT_EQ(preview.flight.end, WalkerPaths::End::Water);
    EXPECT_NEAR(preview.flight.landing.y, -0.6f, 1e-3f);

    // The run agrees: the first walker walks the line the preview drew.
    Level().StartRun();
    ASSERT_TRUE(RunUntil([&] { return !Walkers().empty() && Walkers().front()->Direction().x > 0.9f; }, 6.0f));
    Character& walker = *Walkers().front();
    RunFor(0.8f);
    EXPECT_GT(walker.transform().position().x, 0.8f);
    EXPECT_NEAR(walker.transform().position().z, preview.outgoing.from.z, 0.03f);
    ASSERT_TRUE(RunUntil([&] { return !walker.IsActive(); }, 6.0f));
    EXPECT_NEAR(walker.transform().position().x, preview.flight.landing.x, 0.15f);
}

TEST_F(PlacementPreviewTest, AHeldCatapultShowsItsFlightAndGoesWhenThePlacementEnds) {
    Placer().StartPlacing(InteractableType::Thrower);
    AInteractableBlueprint* ghost = Placer().CurrentBlueprint();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->TryPose({0.0f, 0.0f, -1.0f}, 0.0f));
    RunFor(0.05f);
    ASSERT_TRUE(Preview().IsShowing());
    const WalkerPaths::Preview& shown = Preview().Shown();
    EXPECT_EQ(shown.kind, InteractableType::Thrower);
    EXPECT_TRUE(shown.entry.found) << "the spawner's lane runs through it";
    ASSERT_TRUE(shown.hasFlight);
    EXPECT_EQ(shown.flight.end, WalkerPaths::End::Floor);
    EXPECT_NEAR(shown.flight.landing.x, 0.0f, 1e-3f);
    EXPECT_GT(shown.flight.landing.z, 2.0f) << "thrown along its facing, +z";
    EXPECT_NEAR(shown.flight.landing.y, 0.0f, 0.02f);
    EXPECT_GT(Preview().DotsShown(), 5);
    EXPECT_LE(Preview().DotsShown(), PlacementPreview::kMaxFlightDots);
    // dump-state shows it as the player sees it.
    const Platform::Json dumped = Walkers::DumpState()["placer"]["preview"];
    ASSERT_TRUE(dumped.is_object()) << dumped.dump();
    EXPECT_EQ(dumped["kind"], "Thrower");
    EXPECT_EQ(dumped["end"], "Floor");
    EXPECT_TRUE(dumped["entered"].get<bool>());
    ASSERT_EQ(dumped["landing"].size(), 3u);
    EXPECT_FLOAT_EQ(dumped["landing"][2].get<float>(), shown.flight.landing.z);
    EXPECT_TRUE(dumped["outgoing"].is_null());

    // Turned to face +x near the side, the throw goes into the water.
    ASSERT_TRUE(ghost->TryPose({3.0f, 0.0f, 2.0f}, 90.0f));
    RunFor(0.05f);
    EXPECT_EQ(Preview().Shown().flight.end, WalkerPaths::End::Water);
    EXPECT_NEAR(Preview().Shown().flight.landing.y, -0.6f, 1e-3f);
    EXPECT_GT(Preview().Shown().flight.landing.x, 4.0f);

    Placer().Cancel();
    RunFor(0.05f);
    EXPECT_FALSE(Preview().IsShowing());
    EXPECT_TRUE(Walkers::DumpState()["placer"]["preview"].is_null());
    EXPECT_EQ(Preview().DotsShown(), 0);
    // The copy the ghost's numbers were read from is never one of the level's pieces.
    EXPECT_EQ(Placed<AInteractable>(), nullptr);
}

TEST_F(PlacementPreviewTest, ASelectedPieceShowsItsPreviewUntilTheRunStarts) {
    ASSERT_TRUE(Placer().PlaceAt(InteractableType::Jumper, {0.0f, 0.0f, 0.0f}, 0.0f));
    RunFor(0.05f);
    EXPECT_FALSE(Preview().IsShowing()) << "nothing held or selected";
    AInteractable* jumper = Placed<AInteractable>();
    ASSERT_NE(jumper, nullptr);
    Placer().Select(jumper);
    RunFor(0.05f);
    ASSERT_TRUE(Preview().IsShowing());
    EXPECT_EQ(Preview().Shown().kind, InteractableType::Jumper);
    EXPECT_EQ(Preview().Shown().flight.end, WalkerPaths::End::Floor);
    // Along the walkers' heading, +z, from the pad.
    EXPECT_GT(Preview().Shown().flight.landing.z, 1.0f);

    // Off every lane a jumper launches nobody, so it shows no flight.
    ASSERT_TRUE(Placer().PlaceAt(InteractableType::Jumper, {3.0f, 0.0f, 0.0f}, 0.0f));
    AInteractable* aside = nullptr;
    for (AInteractable* a : Placer().gameObject().GetComponentsInChildren<AInteractable>())
        if (a->transform().position().x > 2.0f) aside = a;
    ASSERT_NE(aside, nullptr);
    Placer().Select(aside);
    RunFor(0.05f);
    ASSERT_TRUE(Preview().IsShowing());
    EXPECT_FALSE(Preview().Shown().entry.found);
    EXPECT_FALSE(Preview().Shown().hasFlight);
    EXPECT_EQ(Preview().DotsShown(), 0);

    Level().StartRun();
    RunFor(0.05f);
    EXPECT_FALSE(Preview().IsShowing());
}

}  // namespace
}  // namespace Walkers::Test
