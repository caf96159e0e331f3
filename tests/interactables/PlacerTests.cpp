/*
 * Plays the placer the way a player would, with touches on the placement level, and checks energy,
 * selection, sounds and the HUD afterwards. PlaceAt carries a piece from the first touch to its
 * final pose; the tests then select it by pressing its pixel or remove it through the placer, the
 * piece or its panel. The level starts with 10 energy, so the literal balances below count down
 * from that. Removed pieces leave at the end of a frame, which is why a Tick comes between a
 * removal and the count of what still stands.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "interactables/AInteractable.h"
#include "interactables/GameSettings.h"
#include "interactables/PlacementFixture.h"
#include "platform/data/Template.h"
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
        // The finger has to be down on the target before the placement starts, because the piece
        // is put where the finger is and the release settles it.
        FingerTo(x, z);
        Placer().StartPlacing(kind);
        Tick();
        Lift();
        // A kind that is still being placed after the first release is waiting for its direction.
        // The second touch, two units further along z, supplies it.
        if (Placer().IsPlacing()) {
            FingerTo(x, z + 2);
            Lift();
        }
        // Takes the last interactable found under the placer as the newest one, which relies on
        // new pieces being added after the older ones. With nothing there the result is null.
        AInteractable* last = nullptr;
        for (auto* a : Placer().gameObject().GetComponentsInChildren<AInteractable>(true)) last = a;
        return last;
    }
};

TEST_F(PlacerTest, PlacingSpendsTheCostCancellingNothingAndRemovingGivesTheCostBack) {
    Play();
    const struct {
        InteractableType kind;
        int cost;
    } cases[] = {{InteractableType::Jumper, 1}, {InteractableType::Thrower, 2}, {InteractableType::Box, 1},
                 {InteractableType::Hammer, 2}, {InteractableType::Redirector, 1}};
    // Every case starts and ends at the same balance. For the thrower that is 10, still 10 after
    // the cancelled attempt, 8 once placed and 10 again when removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(InteractableTypeName(c.kind)));
        const int before = Energy();
        FingerTo(0, 1);
        Placer().StartPlacing(c.kind);
        EXPECT_TRUE(Placer().IsPlacing());
        Placer().Cancel();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(Energy(), before);
        // Ends the touch left over from the cancelled attempt, so that PlaceAt begins with a fresh
        // press.
        Lift();

        AInteractable* placed = PlaceAt(c.kind, 0, 1);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(Energy(), before - c.cost);
        EXPECT_EQ(Placer().RefundOf(placed), c.cost);
        Placer().Deconstruct(placed);
        Tick();
        EXPECT_EQ(PlacedCount(), 0);
        EXPECT_EQ(Energy(), before);
    }
}

TEST_F(PlacerTest, AnySequenceOfPlacingAndRemovingLeavesTheBudgetWhereItStarted) {
    // '+' places a kind, '-' removes the standing one at that index (0 the oldest).
    struct Step {
        char op;
        InteractableType kind;
        int index;
    };
    // Only one of the two fields matters for each step: the index of a placing step and the kind
    // of a removing step are fillers that the loop does not read.
    const auto put = [](InteractableType k) { return Step{'+', k, 0}; };
    const auto take = [](int i) { return Step{'-', InteractableType::None, i}; };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"three cycles of the cheapest", {put(InteractableType::Jumper), take(0), put(InteractableType::Jumper),
                                          take(0), put(InteractableType::Jumper), take(0)}},
        {"dear and cheap, removed oldest first",
         {put(InteractableType::Thrower), put(InteractableType::Box), put(InteractableType::Hammer), take(0),
          take(0), take(0)}},
        {"removed newest first", {put(InteractableType::Hammer), put(InteractableType::Redirector),
                                  put(InteractableType::Thrower), take(2), take(1), take(0)}},
        {"interleaved", {put(InteractableType::Box), put(InteractableType::Thrower), take(0),
                         put(InteractableType::Jumper), take(1), put(InteractableType::Hammer), take(0),
                         take(0)}},
    };
    // In the interleaved case the energy runs 9 after the box, 7 after the thrower, 8 when the box
    // goes, 7 with the jumper, 8 without it, 6 with the hammer, 8 when the thrower goes and 10 at
    // the end. The balance is checked after every step, so two errors that cancel out would still
    // show.
    for (const auto& seq : sequences) {
        SCOPED_TRACE(seq.name);
        // Each sequence gets a fresh level, so an error in one cannot shift the starting energy of
        // the next.
        TearDown();
        SetUp();
        Play();
        const int start = Energy();
        // Holds the standing pieces, oldest first, with the cost each was placed for. The indexes
        // in the steps refer to this list as it is at that moment, so they shift down after a
        // removal.
        std::vector<std::pair<AInteractable*, int>> standing;
        int spent = 0;
        float x = -2.0f;
        for (const Step& step : seq.steps) {
            if (step.op == '+') {
                const int cost = GameSettings::Instance()->Interactables()[step.kind].EnergyCost();
                AInteractable* placed = PlaceAt(step.kind, x, 1);
                // Moves on by 1.3 with each placement and never goes back after a removal, so no
                // spot is used twice. The interleaved case places at -2, -0.7, 0.6 and 1.9.
                x += 1.3f;
                ASSERT_NE(placed, nullptr);
                standing.emplace_back(placed, cost);
                spent += cost;
            } else {
                ASSERT_LT(static_cast<std::size_t>(step.index), standing.size());
                // The pair is copied, not bound by reference, because the cost is still needed
                // after the entry has been erased.
                const auto [piece, cost] = standing[static_cast<std::size_t>(step.index)];
                piece->CallDeconstruct();
                Tick();
                standing.erase(standing.begin() + step.index);
                spent -= cost;
            }
            EXPECT_EQ(Energy(), start - spent);
        }
        EXPECT_EQ(PlacedCount(), 0);
        EXPECT_EQ(Energy(), start);
    }
}

TEST_F(PlacerTest, ARemovalGivesBackOnlyWhatWasSpentOnThatPiece) {
    Play();
    AInteractable* placed = PlaceAt(InteractableType::Thrower, 0, 1);
    ASSERT_NE(placed, nullptr);
    // The starting 10 less the thrower's cost of 2.
    ASSERT_EQ(Energy(), 8);
    // Two removes before the piece is gone at the end of the frame: the second finds nothing to give back.
    Placer().Deconstruct(placed);
    Placer().Deconstruct(placed);
    Tick();
    EXPECT_EQ(Energy(), 10);
    // A piece the level put there itself cost nothing, so removing it gives nothing.
    const InteractableData& data = GameSettings::Instance()->Interactables()[InteractableType::Jumper];
    // Created directly under the placer without StartPlacing, so no energy was spent on it and no
    // refund is recorded.
    auto* authored = Platform::Instantiate<AInteractable>(*data.Interactable(), &Placer().transform());
    ASSERT_NE(authored, nullptr);
    Tick();
    EXPECT_EQ(Placer().RefundOf(authored), 0);
    Placer().Deconstruct(authored);
    // Removing null must be accepted and change nothing.
    Placer().Deconstruct(nullptr);
    Tick();
    EXPECT_EQ(Energy(), 10);
}

TEST_F(PlacerTest, EveryActionPlaysItsSound) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, -1, 1);
    AInteractable* b = PlaceAt(InteractableType::Jumper, 1, 1);
    ASSERT_TRUE(a && b);
    // Discards the sounds of the two placements above, so the first step hears only its own.
    NewSounds();
    const auto press = [this](float x, float z) {
        // Aims a quarter of a unit above the floor, at the body of a piece and not at the ground
        // beneath it.
        FingerAt(Screen(FloorAt(x, z) + glm::vec3(0, 0.25f, 0)));
        Lift();
    };
    using Sounds = std::vector<std::string>;
    // The steps build on one another and cannot be reordered: the hammer started in the first is
    // completed by the release in the second, and the presses need the jumper at -1 to be
    // standing. Where a step calls NewSounds itself, it throws away the click of the placement it
    // had to start, leaving only the sounds of the action under test.
    const struct {
        const char* action;
        std::function<void()> act;
        Sounds heard;
    } steps[] = {
        {"a placement starts", [&] { FingerTo(0, 3); Placer().StartPlacing(InteractableType::Hammer); },
         Sounds{"uiClick"}},
        {"it completes", [&] { Lift(); }, Sounds{"place"}},
        {"another is cancelled", [&] { Placer().StartPlacing(InteractableType::Box); NewSounds();
                                       Placer().Cancel(); },
         Sounds{"destroy"}},
        {"a press selects", [&] { press(-1, 1); }, Sounds{"uiClick"}},
        {"a press on the selected one selects it again", [&] { press(-1, 1); }, Sounds{"uiClick"}},
        {"a press on the floor deselects quietly", [&] { press(-3, 3); }, Sounds{}},
        {"selecting during a placement cancels it first",
         [&] { Placer().StartPlacing(InteractableType::Box); NewSounds(); Placer().Select(b); },
         Sounds{"destroy", "uiClick"}},
        {"a removal", [&] { b->CallDeconstruct(); Tick(); }, Sounds{"destroy"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        s.act();
        EXPECT_EQ(NewSounds(), s.heard);
    }
}

TEST_F(PlacerTest, APressSelectsAPlacedInteractableAndAPressOnTheFloorDropsIt) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, -1, 1);
    AInteractable* b = PlaceAt(InteractableType::Jumper, 1, 1);
    ASSERT_TRUE(a && b);
    // Pressing the selected piece again keeps it selected instead of toggling it off. On the floor
    // step the expected piece is null, which equals neither a nor b, so both flags must be false.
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
    // Deselecting with nothing selected must do no harm, even though the piece that was selected
    // is already gone.
    Placer().Deselect();
    EXPECT_EQ(Energy(), 10);
}

TEST_F(PlacerTest, ThePanelsRemoveControlTakesItsPressAndRemovesTheSelected) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Thrower, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_TRUE(a->IsSelected());
    // Looked up only after the piece has been selected, since its panel is hidden until then and
    // only active elements are searched.
    const auto control =
        Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement("RemoveControl");
    ASSERT_TRUE(control.screenCenter);
    FingerAt(*control.screenCenter);
    // The press belongs to the UI: the floor behind the control does not take the selection away.
    EXPECT_TRUE(a->IsSelected());
    // The control acts on release: the piece was still selected while the finger was down, and it
    // is gone after the lift and one more frame.
    Lift();
    Tick();
    EXPECT_EQ(PlacedCount(), 0);
    EXPECT_EQ(Energy(), 10);
}

TEST_F(PlacerTest, AfterTheRunStartsNothingCanBeSelected) {
    Play();
    AInteractable* a = PlaceAt(InteractableType::Jumper, 0, 1);
    FingerAt(Screen(FloorAt(0, 1) + glm::vec3(0, 0.25f, 0)));
    Lift();
    ASSERT_TRUE(a->IsSelected());
    // Starting the run drops the present selection as well as blocking new ones. The press that
    // follows goes to the same spot that selected the piece before.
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
    // Find gives null when there is no such child, so the result is tested before the object is
    // taken from it and a missing HUD fails the assertion below.
    Platform::GameObject* hud = Level().gameObject().transform().Find("Hud")
                                    ? &Level().gameObject().transform().Find("Hud")->gameObject()
                                    : nullptr;
    ASSERT_NE(hud, nullptr);
    // The HUD is already hidden when StartPlacing returns, without a frame in between, and it
    // comes back once the release has completed the placement.
    EXPECT_FALSE(hud->activeSelf());
    Lift();
    EXPECT_TRUE(hud->activeSelf());
}

}  // namespace
}  // namespace Walkers::Test
