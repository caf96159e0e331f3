#include <gtest/gtest.h>

#include <string>

#include "platform/input/InputState.h"
#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIMapLevel.h"
#include "ui/UIScreenMap.h"
#include "ui/UIScreenStart.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;
using UI::UIMapLevel;

namespace {

class UIScreenMapTest : public Walkers::Test::LevelUiFixture {
protected:
    /// The shipped game from a save that has won `won` levels, the map opened from the start screen.
    void OpenMapAfter(int won) {
        Platform::PlayerPrefs::SetInt("npa", 1);  // consent answered
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":)" + std::to_string(won) +
                                                         R"(,"_levelListedIndex":)" + std::to_string(won) +
                                                         R"(,"_money":)" + std::to_string(won) + "}");
        Play();
        Click("MapButton");
        TickSeconds(0.5f);
    }
    UI::UIScreenMap& Map() { return Get<UI::UIScreenMap>(); }
    UIMapLevel& Card(int number) { return *Find("MapLevel" + std::to_string(number)).GetComponent<UIMapLevel>(); }
    glm::vec2 CentreOf(const std::string& name) {
        _engine->System<Platform::UiSystem>().UpdateLayout();
        const auto c = Find(name).GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    /// A finger down at `from`, moved to `to` over a few frames, lifted there.
    void Drag(glm::vec2 from, glm::vec2 to) {
        _input.Next([=](Platform::InputState& s) { s.SetTouch(0, from); });
        Tick();
        for (int step = 1; step <= 4; ++step) {
            const glm::vec2 at = from + (to - from) * (static_cast<float>(step) / 4.0f);
            _input.Next([=](Platform::InputState& s) { s.SetTouch(0, at); });
            Tick();
        }
        _input.Next([](Platform::InputState& s) { s.ReleaseTouch(0); });
        Tick();
    }
    const GameplaySystem::Level* Current() { return Gameplay::Instance()->CurrentLevel(); }
};

TEST_F(UIScreenMapTest, AFreshSaveShowsLevelOneOpenAndTheRestLocked) {
    OpenMapAfter(0);
    EXPECT_EQ(Root().ShownScreen(), &Map());
    EXPECT_EQ(Card(1).GetState(), UIMapLevel::State::Next);
    EXPECT_EQ(Card(2).GetState(), UIMapLevel::State::Locked);
    EXPECT_FALSE(Card(2).GetButton()->IsInteractable()) << "a locked level takes no press";
    EXPECT_EQ(Map().ScrollOffset(), 0.0f);
    // Level 1 is the start screen's own: picking it closes the map on the same level.
    const auto* level = Current();
    Click("MapLevel1");
    TickSeconds(0.5f);
    EXPECT_EQ(Current(), level);
    EXPECT_EQ(Root().ShownScreen(), Root().StartScreen());
    EXPECT_FALSE(Map().gameObject().activeSelf());
}

// Only whole cards show; a drag scrolls without picking the card it started on, a tap picks.
TEST_F(UIScreenMapTest, ADragScrollsAndATapReplaysAWonLevel) {
    OpenMapAfter(12);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(Card(n).GetState(), UIMapLevel::State::Won) << n;
    EXPECT_EQ(Card(13).GetState(), UIMapLevel::State::Next);
    EXPECT_EQ(Card(14).GetState(), UIMapLevel::State::Locked);
    EXPECT_EQ(Card(5).BestStars(), 1) << "an old save's won levels count the least they earned";
    EXPECT_TRUE(Find("MapLevel13").activeInHierarchy()) << "the next level opens in view";
    EXPECT_FALSE(Find("MapLevel30").activeInHierarchy());
    EXPECT_FALSE(Find("MapLevel1").activeInHierarchy());

    const auto* level = Current();
    const float before = Map().ScrollOffset();
    const float height = static_cast<float>(Platform::Screen::height());
    // Down the screen: the first rows come back into view.
    Drag(CentreOf("MapLevel13"), CentreOf("MapLevel13") - glm::vec2(0.0f, height * 0.6f));
    EXPECT_LT(Map().ScrollOffset(), before);
    EXPECT_EQ(Current(), level) << "a drag picks nothing";
    Drag(CentreOf("MapLevel9"), CentreOf("MapLevel9") - glm::vec2(0.0f, height * 2.0f));
    EXPECT_EQ(Map().ScrollOffset(), 0.0f) << "no further than the first row";
    ASSERT_TRUE(Find("MapLevel1").activeInHierarchy());

    const glm::vec2 tap = CentreOf("MapLevel2");
    Drag(tap, tap);
    Tick(2);
    ASSERT_NE(Current(), level);
    EXPECT_EQ(Gameplay::Instance()->ReplayedLevelIndex(), 1);
    EXPECT_EQ(Current()->gameObject().name(), "Level 2");
    EXPECT_EQ(Get<UI::UIScreenStart>().LevelIndexDisplay(), 2);
}

// A drag let go while moving glides on, slows down and stops; one held still first does not.
TEST_F(UIScreenMapTest, AFlungGridGlidesOnAndStops) {
    OpenMapAfter(12);
    Map().SetScrollOffset(0.0f);
    const glm::vec2 from = CentreOf("MapLevel5");
    Drag(from, from + glm::vec2(0.0f, 120.0f));
    const float released = Map().ScrollOffset();
    EXPECT_GT(released, 0.0f);
    Tick(10);
    const float gliding = Map().ScrollOffset();
    EXPECT_GT(gliding, released);
    TickSeconds(3.0f);
    const float stopped = Map().ScrollOffset();
    Tick(5);
    EXPECT_EQ(Map().ScrollOffset(), stopped);
    EXPECT_LE(stopped, Map().MaxScroll());

    // Held still for a moment before the lift: it stays where the finger left it.
    const glm::vec2 at = CentreOf("MapLevel13");
    _input.Next([=](Platform::InputState& s) { s.SetTouch(0, at); });
    Tick();
    _input.Next([=](Platform::InputState& s) { s.SetTouch(0, at - glm::vec2(0.0f, 150.0f)); });
    Tick();
    for (int i = 0; i < 20; ++i) {
        _input.Next([=](Platform::InputState& s) { s.SetTouch(0, at - glm::vec2(0.0f, 150.0f)); });
        Tick();
    }
    const float held = Map().ScrollOffset();
    _input.Next([](Platform::InputState& s) { s.ReleaseTouch(0); });
    Tick(10);
    EXPECT_NEAR(Map().ScrollOffset(), held, 1.0f);
}

}  // namespace
