/*
 * Checks the level's HUD against the state of play: the palette and energy figure against the
 * budget, the placement hint against the placer, and the progress sliders against the walkers
 * counted. The tests change that state directly, through the energy controller, the placer or the
 * status controller, and then read the widgets. Where a widget is updated by the frame loop they
 * tick first, and where positions matter they update the layout first. The budget starts at 10,
 * which the energy steps rely on.
 */
#include <gtest/gtest.h>

#include "platform/services/PlayerPrefs.h"

#include "interactables/PlacementFixture.h"
#include "interactables/EnergyController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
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
        return *Level().gameObject().GetComponentInChildren<UI::UIInteractables>(true);
    }
    // Reached by path from the level's object, so the names Hud, Energy and EnergyText must stay
    // as they are for these tests.
    Platform::Text& EnergyText() const {
        return *Level()
                    .gameObject()
                    .transform()
                    .Find("Hud/Energy/EnergyText")
                    ->gameObject()
                    .GetComponent<Platform::Text>();
    }
};

// Takes corners 0 and 2 as the lowest and highest points and drops the depth, which fits
// rectangles that are not rotated. The layout must be up to date before the call.
Platform::Rect ScreenRect(Platform::GameObject& go) {
    const auto corners = go.GetComponent<Platform::RectTransform>()->GetWorldCorners();
    return Platform::Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
}

TEST_F(HudTest, ThePaletteKeepsTheLevelsOrderAndItsPlacesAndDimsWhatIsNotAffordable) {
    Play();
    const auto elements = Palette().Elements();
    _engine->System<Platform::UiSystem>().UpdateLayout();
    std::vector<Platform::Rect> places;
    // The places are recorded before any energy is spent and serve as the reference for every step
    // below.
    for (auto* e : elements) places.push_back(ScreenRect(e->gameObject()));
    // Stops here on another number of elements, since the loop below indexes both lists up to
    // five.
    ASSERT_EQ(elements.size(), 5u);
    const InteractableType order[] = {InteractableType::Jumper, InteractableType::Thrower,
                                      InteractableType::Box, InteractableType::Hammer,
                                      InteractableType::Redirector};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(elements[i]->Type(), order[i]);

    auto& energy = *Level().GetEnergyController();
    // Costs: jumper, box and redirector 1; thrower and hammer 2.
    const struct {
        // The steps build on one another: 10, then 10 - 8 = 2, 1, 0, and 5 after the refund. A
        // step put in between shifts all later figures.
        const char* step;
        int change;
        const char* text;
        bool dearShown, cheapShown;
    } steps[] = {{"energy 10", 0, "10", true, true},
                 {"energy 2 (equal to the dear cost)", -8, "2", true, true},
                 {"energy 1", -1, "1", false, true},
                 {"energy 0", -1, "0", false, false},
                 {"a refund of 5", 5, "5", true, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Spend takes a positive amount, hence the sign change. The first step has a change of 0
        // and calls neither, so it checks the starting state.
        if (s.change < 0) energy.Spend(-s.change);
        if (s.change > 0) energy.Add(s.change);
        EXPECT_EQ(EnergyText().text(), s.text);
        // Laid out again after each change, so a button that had moved or closed a gap would show
        // up in the comparison with its recorded place.
        _engine->System<Platform::UiSystem>().UpdateLayout();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            auto* e = elements[i];
            SCOPED_TRACE(e->gameObject().name());
            const bool dear = e->Type() == InteractableType::Thrower || e->Type() == InteractableType::Hammer;
            const bool affordable = dear ? s.dearShown : s.cheapShown;
            // Every button stays where it was; the dear ones are dimmed and take no placement.
            EXPECT_TRUE(e->gameObject().activeInHierarchy());
            EXPECT_EQ(ScreenRect(e->gameObject()), places[i]);
            EXPECT_EQ(e->GetButton()->interactable(), affordable);
            auto* icon = e->gameObject().transform().Find("Icon")->gameObject().GetComponent<Platform::Image>();
            // Compares both ways: an icon must be see-through when its piece is too dear and fully
            // opaque when it is not.
            EXPECT_EQ(icon->color().a < 1.0f, !affordable);
        }
    }
    // The last step left 5, so this empties the budget, and the figure must turn light red.
    energy.Spend(5);
    EXPECT_EQ(EnergyText().color(), (Platform::Color{1.0f, 138 / 255.0f, 138 / 255.0f, 1.0f}));
}

TEST_F(HudTest, APressThatTheBudgetCannotCoverStartsNothing) {
    Play();
    auto* thrower = Palette().Elements()[1];
    // Leaves 1 of 10: too little for the thrower at 2, just enough for the jumper at 1.
    Level().GetEnergyController()->Spend(9);
    // Calls the handler directly, past the dimmed button, so the element itself has to refuse.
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
    auto* hint = advice->Find("AdvicePanel/AdviceText")->gameObject().GetComponent<Platform::Text>();
    auto* component = advice->gameObject().GetComponent<UI::UIPlacementAdvice>();
    EXPECT_FALSE(hint->enabled());
    // The finger is already down when placing starts, so the piece is being dragged and the first
    // lift drops it.
    FingerTo(0, 1);
    Placer().StartPlacing(InteractableType::Box);
    Tick();
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(component->CurrentId(), "blueprintPlace");
    Lift();
    // The first lift does not end the placement: it moves on to turning the piece. The second
    // touch and lift finish it, and the hint goes.
    EXPECT_EQ(component->CurrentId(), "blueprintRotate");
    FingerTo(0, 3);
    Lift();
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_FALSE(hint->enabled());
    // The label is switched off through its own enabled flag, while the object holding the advice
    // component stays active.
    EXPECT_TRUE(advice->gameObject().activeSelf());
}

// The end screens stand alone: no palette, energy or cost figure, slider or hint shows under them, even
// when a walker is counted after the end.
TEST_F(HudTest, NothingOfTheHudShowsOnTheCompleteOrFailScreen) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "fail");
        // The test framework has already run SetUp once, so each pass tears down first and builds
        // a fresh level. The last level is left for the framework's own TearDown.
        TearDown();
        SetUp();
        Play();
        Level().StartRun();
        // A walker must exist before the run ends, because front() is taken from the list below.
        ASSERT_TRUE(RunUntil([&] { return !Walkers().empty(); }, 3.0f));
        auto* level = GameplaySystem::Gameplay::Instance()->CurrentLevel();
        if (complete)
            level->CompleteLevel();
        else
            level->FailLevel();
        Tick();
        // A death counted after the end updates the progress figures, which must not bring the
        // sliders back.
        Level().StatusController()->AddDead(Walkers().front());
        Tick();
        for (const char* part : {"Hud", "HudProgress", "HudAdvice"}) {
            SCOPED_TRACE(part);
            Platform::Transform* t = Level().gameObject().transform().Find(part);
            ASSERT_NE(t, nullptr);
            // Looks at the whole hierarchy, so a part also counts as hidden when one of its
            // parents is switched off.
            EXPECT_FALSE(t->gameObject().activeInHierarchy());
        }
    }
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
    // Counted as dead by hand, since nothing on this level's path kills a walker.
    Level().StatusController()->AddDead(Walkers().front());
    ASSERT_TRUE(RunUntil([&] { return status->ReachedNum() >= 3; }, 30.0f));
    // Shares are out of 10, so three reached reads 0.3. The expected values come from the
    // controller's counts, as more than three may have arrived by the frame the wait ends.
    EXPECT_FLOAT_EQ(dead->value(), static_cast<float>(status->DeadNum()) / 10.0f);
    EXPECT_FLOAT_EQ(reached->value(), static_cast<float>(status->ReachedNum()) / 10.0f);
}

}  // namespace
}  // namespace Walkers::Test
