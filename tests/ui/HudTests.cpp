/*
 * Tests the heads-up display of a played level: the palette, the energy number, the placement hint
 * and the progress sliders. Each test calls Play() before it touches the level, changes the game
 * through its controllers, the placer or finger moves, and then reads back the Text, Button and
 * Slider components. Widgets are looked up by object name or component type in the level's
 * hierarchy, so renaming an authored object such as Hud/Energy/EnergyText breaks these tests.
 */
#include <gtest/gtest.h>

#include "platform/services/PlayerPrefs.h"

#include "interactables/PlacementFixture.h"
#include "interactables/EnergyController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/UIInteractableElement.h"
#include "ui/UIInteractables.h"
#include "ui/UIPlacementAdvice.h"
#include "ui/UIRunControls.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template;
using GameplaySystem::InteractableType;

class HudTest : public PlacementFixture {
protected:
    UI::UIInteractables& Palette() const {
        // The true argument includes inactive objects, so the palette is found even while it is
        // hidden.
        return *Level().gameObject().GetComponentInChildren<UI::UIInteractables>(true);
    }
    Platform::Text& EnergyText() const {
        return *Level()
                    .gameObject()
                    .transform()
                    .Find("Hud/Energy/EnergyText")
                    ->gameObject()
                    .GetComponent<Platform::Text>();
    }
};

TEST_F(HudTest, ThePaletteKeepsTheLevelsOrderAndShowsOnlyWhatIsAffordable) {
    Play();
    const auto elements = Palette().Elements();
    ASSERT_EQ(elements.size(), 5u);
    const InteractableType order[] = {InteractableType::Jumper, InteractableType::Thrower,
                                      InteractableType::Box, InteractableType::Hammer,
                                      InteractableType::Redirector};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(elements[i]->Type(), order[i]);

    auto& energy = *Level().GetEnergyController();
    // Costs: jumper, box and redirector 1; thrower and hammer 2.
    const struct {
        const char* step;
        int change;
        const char* text;
        bool dearShown, cheapShown;
    } steps[] = {{"energy 10", 0, "10", true, true},
                 {"energy 2 (equal to the dear cost)", -8, "2", true, true},
                 {"energy 1", -1, "1", false, true},
                 {"energy 0", -1, "0", false, false},
                 {"a refund of 5", 5, "5", true, true}};
    // The steps build on each other from a starting budget of 10: spending 8 leaves 2, spending 1
    // twice gives 1 and then 0, and the refund gives 5. An element is shown while its cost is at
    // most the energy, so at 2 the dear ones still show and at 1 only the cheap ones do.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.change < 0) energy.Spend(-s.change);
        if (s.change > 0) energy.Add(s.change);
        EXPECT_EQ(EnergyText().text(), s.text);
        for (auto* e : elements) {
            const bool dear = e->Type() == InteractableType::Thrower || e->Type() == InteractableType::Hammer;
            const bool shown = dear ? s.dearShown : s.cheapShown;
            EXPECT_EQ(e->gameObject().activeSelf(), shown);
            EXPECT_EQ(e->GetButton()->interactable(), shown);
        }
    }
    // The last step left 5, so this brings the budget to 0, where the number changes colour.
    energy.Spend(5);
    EXPECT_EQ(EnergyText().color(), (Platform::Color{1.0f, 138 / 255.0f, 138 / 255.0f, 1.0f}));
}

TEST_F(HudTest, APressThatTheBudgetCannotCoverStartsNothing) {
    Play();
    auto* thrower = Palette().Elements()[1];
    // Of the 10 only 1 is left: too little for the thrower at 2, enough for the jumper at 1. The
    // second click proves that the budget stopped the first, not a palette that ignores clicks.
    Level().GetEnergyController()->Spend(9);
    thrower->OnClicked();
    EXPECT_FALSE(Placer().IsPlacing());
    Palette().Elements()[0]->OnClicked();
    EXPECT_TRUE(Placer().IsPlacing());
}

TEST_F(HudTest, TheHintShowsWhileAGhostIsOutAndOnlyItsLabelIsSwitchedOff) {
    // A player who has had the first-time prompts.
    Platform::PlayerPrefs::SetInt(UI::UIPlacementAdvice::kAimPromptKey, 1);
    Platform::PlayerPrefs::SetInt(UI::UIRunControls::kRemovePromptKey, 1);
    Play();
    Platform::Transform* advice = Level().gameObject().transform().Find("HudAdvice");
    ASSERT_NE(advice, nullptr);
    auto* hint = advice->Find("AdviceText")->gameObject().GetComponent<Platform::Text>();
    auto* component = advice->gameObject().GetComponent<UI::UIPlacementAdvice>();
    EXPECT_FALSE(hint->enabled());
    FingerTo(0, 1);
    Placer().StartPlacing(InteractableType::Box);
    Tick();
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(component->CurrentId(), "blueprintPlace");
    // The first lift fixes the position and moves the same ghost on to rotation; the second, after
    // the finger has moved, ends the placement.
    Lift();
    EXPECT_EQ(component->CurrentId(), "blueprintRotate");
    FingerTo(0, 3);
    Lift();
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_FALSE(hint->enabled());
    EXPECT_TRUE(advice->gameObject().activeSelf());
}

TEST_F(HudTest, TheProgressSlidersShowTheReachedAndDeadShares) {
    Play();
    Platform::Transform* progress = Level().gameObject().transform().Find("HudProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->gameObject().activeSelf()) << "hidden until the run";
    Level().StartRun();
    Tick();
    EXPECT_TRUE(progress->gameObject().activeSelf());
    auto* reached = progress->Find("Reached")->gameObject().GetComponent<Platform::Slider>();
    auto* dead = progress->Find("Dead")->gameObject().GetComponent<Platform::Slider>();
    EXPECT_FLOAT_EQ(reached->value(), 0.0f);
    const auto* status = Level().StatusController();
    // The fixture's walkers walk straight to its finish; one is taken out as dead on the way.
    ASSERT_TRUE(RunUntil([&] { return !Walkers().empty(); }, 3.0f));
    Level().StatusController()->AddDead(Walkers().front());
    ASSERT_TRUE(RunUntil([&] { return status->ReachedNum() >= 3; }, 30.0f));
    // The sliders show counts divided by ten, so three walkers in and one dead read 0.3 and 0.1.
    // The counts are read back because the wait above only promises at least three.
    EXPECT_FLOAT_EQ(dead->value(), static_cast<float>(status->DeadNum()) / 10.0f);
    EXPECT_FLOAT_EQ(reached->value(), static_cast<float>(status->ReachedNum()) / 10.0f);
}

}  // namespace
}  // namespace Walkers::Test
