#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableType.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelHints.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiRaster.h"
#include "platform/ui/UiSystem.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"
#include "ui/ScreenRules.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenMap.h"
#include "ui/UIScreenStart.h"
#include "ui/UIPlacementAdvice.h"
#include "interactables/InteractableFinish.h"
#include "platform/render/Camera.h"
#include "level_run/CameraMovement.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;

namespace {

// Every phone shape, held upright and sideways.
std::vector<Walkers::Test::PhoneShape> BothWaysRound() {
    using Walkers::Test::kLandscapeShapes;
    using Walkers::Test::kPhoneShapes;
    std::vector<Walkers::Test::PhoneShape> out(std::begin(kPhoneShapes), std::end(kPhoneShapes));
    out.insert(out.end(), std::begin(kLandscapeShapes), std::end(kLandscapeShapes));
    return out;
}

class LevelUILayoutTest : public Walkers::Test::LevelUiFixture {
protected:
    void TearDown() override {
        Platform::Screen::SetResolution(1080, 1920);
        LevelUiFixture::TearDown();
    }
    /// `settle`: run the intros and pops out first (false: as the scene stands now).
    void Check(const char* screen, const std::vector<std::string>& subtrees,
               const std::vector<std::string>& lowerThird, bool settle = true) {
        SCOPED_TRACE(screen);
        if (settle) TickSeconds(1.5f);  // intros and pops are over
        for (const auto& shape : BothWaysRound()) {
            SCOPED_TRACE(shape.name);
            Platform::Screen::SetResolution(shape.width, shape.height);
            _engine->System<Platform::UiSystem>().UpdateLayout();
            // The map shows whole cards only, as many as the shape's viewport holds.
            for (auto* map : Root().gameObject().GetComponentsInChildren<UI::UIScreenMap>()) map->Refit();
            std::vector<Platform::GameObject*> shown;
            for (const std::string& name : subtrees) shown.push_back(&Find(name));
            Walkers::Test::ExpectScreenRules(shown, shape.width, shape.height, lowerThird);
        }
        Platform::Screen::SetResolution(1080, 1920);
        // A look at the layout without a renderer, as the gallery's test offers.
        if (const char* out = std::getenv("WALKERS_UI_PICTURES")) {
            Platform::Screen::SetResolution(540, 960);
            std::vector<Platform::UiCanvasDraw> draws;
            _engine->System<Platform::UiSystem>().CollectUiDraws(540, 960, draws);
            UiTest::WritePng(std::filesystem::path(out) / (std::string(screen) + ".png"), 540, 960,
                             UiTest::Rasterize(draws, 540, 960, 0xDCEFFCFF).pixels);
            Platform::Screen::SetResolution(1080, 1920);
        }
    }
};

Platform::Rect ScreenRect(Platform::GameObject& go);

// The hints a player meets while placing and after.
const char* const kHintIds[] = {"blueprintPlace", "blueprintRotate", "promptAim",     "promptRemove",
                                "refusedWater",   "refusedSlope",    "refusedBlocked", "hintShown"};

// The parameter is the device language handed to Play().
class LevelUILanguageTest : public LevelUILayoutTest, public ::testing::WithParamInterface<const char*> {};

// Every language's texts, the longest included, on every phone shape held either way round.
TEST_P(LevelUILanguageTest, EveryScreenMeetsTheScreenStandardsOnEveryPhoneShape) {
    // The rate-us prompt is due next; the stars buy one look and not another and pay for a hint.
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2,"_money":6})");
    // A player stuck here with a hint taken: the hint button and its price are up in planning.
    Platform::PlayerPrefs::SetInt("hintRuns.Level1", 3);
    Platform::PlayerPrefs::SetInt("hintsUsed.Level1", 1);
    WriteAsset("levels/solutions/Level1.txt", "place Jumper 0 5.2\nplace Jumper 0 3\nrun\n");
    Play(GetParam());
    // A Russian device skips the consent panel; its English texts are checked all the same.
    if (std::string(GetParam()) == "ru") Get<UI::UIScreenStart>().OpenGDPR();
    // The HUD stands beside the screens; on the start screen it must stay out of the way.
    Check("consent panel with the HUD", {"StartScreen", "Hud"}, {"AcceptButton", "DeclineButton"});
    Click("AcceptButton");
    Check("start with the HUD", {"StartScreen", "Hud"}, {"StartButton", "MapButton", "LooksButton"});
    Click("MapButton");
    Check("level map", {"MapScreen"}, {"MapCloseButton"});
    Get<UI::UIScreenMap>().SetScrollOffset(1e6f);
    Check("level map scrolled to the end", {"MapScreen"}, {"MapCloseButton"});
    Click("MapCloseButton");
    TickSeconds(0.5f);
    Click("LooksButton");
    Check("looks screen", {"LooksPanel"}, {"LooksCloseButton"});
    Click("LookTomato");
    Check("looks screen, a look to buy", {"LooksPanel"}, {"LooksCloseButton", "LooksBuyButton"});
    Click("LookRoyal");  // out of reach: the buy button says so, the longest of its texts
    Check("looks screen, a look out of reach", {"LooksPanel"}, {"LooksCloseButton"});
    Click("LooksCloseButton");
    Click("SettingsButton");
    Check("settings over the start screen", {"SettingsPanel"}, {"SettingsCloseButton"});
    Click("SettingsLanguageButton");  // the first language named in its own words
    Check("settings with a language chosen", {"SettingsPanel"}, {"SettingsCloseButton"});
    Click("SettingsLanguageButton");
    Click("SettingsSoundButton");
    Click("SettingsMusicButton");
    Click("SettingsConsentButton");
    Check("settings, everything switched", {"SettingsPanel"}, {"SettingsCloseButton"});
    Click("SettingsLanguageButton");
    Click("SettingsLanguageButton");
    Click("SettingsLanguageButton");
    Click("SettingsLanguageButton");  // back to the device's
    Click("SettingsSoundButton");
    Click("SettingsMusicButton");
    Click("SettingsConsentButton");
    Click("SettingsCloseButton");
    Click("StartButton");
    Check("gameplay with the HUD", {"GameplayScreen", "Hud"}, {"RunButton", "PaletteJumper"});
    ASSERT_TRUE(Find("HintButton").activeInHierarchy());
    ASSERT_TRUE(Find("PriceBadge").activeInHierarchy());
    // The recentre button shows while the view is panned; the camera would hide it again as frames run.
    Find("RecentreButton").SetActive(true);
    Check("planning with the hint and recentre buttons", {"GameplayScreen", "Hud"}, {"RunButton"},
          /*settle=*/false);
    Find("RecentreButton").SetActive(false);
    // A piece placed: undo and clear are up beside the run button, the removal prompt over the level.
    {
        auto& placer = *GameplaySystem::GameLevel::Instance()->Placer();
        placer.RestorePlan({{static_cast<int>(GameplaySystem::InteractableType::Jumper), {0.0f, 0.0f, 5.2f}}});
        Tick();
        ASSERT_TRUE(Find("ClearButton").activeInHierarchy());
        Check("planning with a piece placed", {"GameplayScreen", "Hud", "HudAdvice"}, {"RunButton"});
        placer.Clear();
        Tick();
        ASSERT_TRUE(Find("UndoButton").activeInHierarchy());
        Check("planning with a clear to undo", {"GameplayScreen", "Hud"}, {"RunButton"});
        placer.Undo();
        placer.Clear();
    }
    Click("PauseButton");
    Tick();
    Check("pause panel in planning", {"PausePanel"}, {"ResumeButton"});
    Click("SoundButton");
    Check("pause panel, sound off", {"PausePanel"}, {"ResumeButton"});
    Click("SoundButton");
    Click("PauseSettingsButton");
    Check("settings over the pause panel", {"SettingsPanel"}, {"SettingsCloseButton"});
    Click("SettingsCloseButton");
    Click("ResumeButton");
    GameplaySystem::GameLevel::Instance()->StartRun();
    Tick();
    ASSERT_TRUE(Find("FastForwardButton").activeInHierarchy());
    Check("run with the HUD", {"GameplayScreen", "Hud", "HudProgress"}, {"RestartRunButton", "FastForwardButton"});
    Click("FastForwardButton");
    Click("FastForwardButton");
    Check("run at 4x", {"GameplayScreen", "Hud", "HudProgress"}, {"RestartRunButton", "FastForwardButton"});
    Click("PauseButton");
    Tick();
    Check("pause panel in the run", {"PausePanel"}, {"ResumeButton"});
    Click("ResumeButton");
    Gameplay::Instance()->CurrentLevel()->CompleteLevel();
    Get<UI::UIScreenComplete>().AnimateProgression({1.0f, 3, 3});
    Check("complete", {"CompleteScreen", "Hud", "HudProgress", "HudAdvice"}, {"NextButton"});
    Click("CompleteMapButton");
    Check("level map from the complete screen", {"MapScreen"}, {"MapCloseButton"});
    Click("MapCloseButton");
    TickSeconds(0.5f);
    Click("NextButton");
    Check("rate-us prompt", {"RateUsPrompt"}, {"RateButton", "SkipRateButton"});
    Root().SkipButton()->SetActive(true);
    Check("skip button", {"SkipButton"}, {});
    Root().SkipButton()->SetActive(false);
    Click("SkipRateButton");
    Click("NextButton");
    Tick();
    Click("StartButton");
    Gameplay::Instance()->CurrentLevel()->FailLevel();
    Check("fail", {"FailScreen", "Hud", "HudProgress", "HudAdvice"}, {"RestartButton"});
}

// Every placement hint stands on its panel, in the band the level is framed clear of (the planning
// caption's), on every phone shape, and never leaves one word alone on its last line.
TEST_P(LevelUILanguageTest, HintsSitOnAPanelInTheBandTheLevelIsFramedClearOf) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    Play(GetParam());
    Click("StartButton");
    TickSeconds(1.0f);
    auto& advice = *Find("HudAdvice").GetComponent<UI::UIPlacementAdvice>();
    Platform::GameObject& panel = Find("AdvicePanel");
    auto* text = Find("AdviceText").GetComponent<Platform::Text>();
    for (const char* id : kHintIds) {
        SCOPED_TRACE(id);
        advice.SetText(id);
        for (const auto& shape : BothWaysRound()) {
            SCOPED_TRACE(shape.name);
            Platform::Screen::SetResolution(shape.width, shape.height);
            _engine->System<Platform::UiSystem>().UpdateLayout();
            Tick();  // the camera frames the level for the new shape
            _engine->System<Platform::UiSystem>().UpdateLayout();
            ASSERT_TRUE(panel.GetComponent<Platform::Image>()->enabled());
            ASSERT_TRUE(text->enabled());
            const Platform::Rect p = ScreenRect(panel);
            const Platform::Rect t = ScreenRect(text->gameObject());
            EXPECT_TRUE(p.xMin() <= t.xMin() && t.xMax() <= p.xMax() && p.yMin() <= t.yMin() && t.yMax() <= p.yMax());
            const auto& layout = text->Layout();
            EXPECT_TRUE(layout.fits) << text->text();
            if (layout.lines.size() > 1) {
                const auto& last = layout.lines.back();
                bool space = false;
                for (std::size_t g = last.firstGlyph; g < last.firstGlyph + last.glyphCount; ++g)
                    space = space || layout.glyphs[g].codepoint == U' ' || layout.glyphs[g].codepoint == 0xA0;
                EXPECT_TRUE(space) << "one word alone on the last line of \"" << text->text() << '"';
            }
            const Platform::Rect free = GameplaySystem::GameLevel::Instance()->GetCameraMovement()->FreeScreenRect();
            EXPECT_GE(p.yMin(), free.yMax() - 0.5f) << "the hint's panel reaches into the level's part of the screen";
        }
        Platform::Screen::SetResolution(1080, 1920);
    }
    // The planning caption shares the band: it makes way while a hint shows and comes back after.
    EXPECT_FALSE(Find("PlanningText").activeSelf());
    advice.Hide();
    EXPECT_FALSE(panel.GetComponent<Platform::Image>()->enabled());
    EXPECT_TRUE(Find("PlanningText").activeSelf());
}

// The complete screen's camera flies to the finish: at the flight's end the finish, from its pad to the top
// of its banner, and the walkers dancing on it stand on screen clear of the complete screen's card and
// button, on every phone shape.
TEST_F(LevelUILayoutTest, TheFinishFlightEndsWithTheFinishInViewAboveTheCompleteCard) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    Play();
    Click("StartButton");
    auto* run = GameplaySystem::GameLevel::Instance();
    auto* finish = run->gameObject().GetComponentInChildren<GameplaySystem::InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    Gameplay::Instance()->CurrentLevel()->CompleteLevel();
    TickSeconds(1.5f);  // the flight takes a second
    Platform::Camera* camera = run->GetCameraMovement()->Camera();
    const glm::vec3 base = finish->transform().position();
    // The pad's near edge, its centre, the banner's top, walkers' heads at the poles.
    const glm::vec3 points[] = {base + glm::vec3(0, 0, -1.0f), base, base + glm::vec3(0, 1.5f, 0),
                                base + glm::vec3(0.8f, 0.8f, 0), base + glm::vec3(-0.8f, 0.8f, 0)};
    for (const auto& shape : Walkers::Test::kPhoneShapes) {
        SCOPED_TRACE(shape.name);
        Platform::Screen::SetResolution(shape.width, shape.height);
        _engine->System<Platform::UiSystem>().UpdateLayout();
        const Platform::Rect card = ScreenRect(Find("CompleteScreen").transform().Find("Card")->gameObject());
        for (const glm::vec3& p : points) {
            const glm::vec3 s = camera->WorldToScreenPoint(p);
            SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
            EXPECT_GT(s.z, 0.0f);
            EXPECT_TRUE(s.x > 0.0f && s.x < shape.width);
            EXPECT_GT(s.y, card.yMax()) << "behind the card";
            EXPECT_LT(s.y, 0.95f * shape.height) << "under the status bar";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelUILanguageTest, ::testing::Values("en", "ru", "es", "de", "fr"));

// Corners 0 and 2 are opposite ends of the diagonal and give the minimum and maximum of an
// unrotated rectangle.
Platform::Rect ScreenRect(Platform::GameObject& go) {
    const auto corners = go.GetComponent<Platform::RectTransform>()->GetWorldCorners();
    return Platform::Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
}

// A second tap on Next, or a finger still resting there, must not rate the game or close the prompt.
TEST_F(LevelUILayoutTest, NoButtonOfTheRateUsPromptCoversTheNextButtonThatOpenedIt) {
    Platform::PlayerPrefs::SetInt("npa", 1);
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2})");  // the prompt is due on this level
    Play();
    Gameplay::Instance()->CurrentLevel()->CompleteLevel();
    TickSeconds(1.5f);
    Click("NextButton");
    TickSeconds(1.5f);
    ASSERT_TRUE(Root().RateUsButton()->activeSelf());
    for (const auto& shape : BothWaysRound()) {
        SCOPED_TRACE(shape.name);
        Platform::Screen::SetResolution(shape.width, shape.height);
        _engine->System<Platform::UiSystem>().UpdateLayout();
        const Platform::Rect next = ScreenRect(Find("NextButton"));
        int buttons = 0;
        for (auto* button : Root().RateUsButton()->GetComponentsInChildren<Platform::Button>()) {
            SCOPED_TRACE(button->gameObject().name());
            ++buttons;
            const Platform::Rect r = ScreenRect(button->gameObject());
            const bool overlap = r.xMin() < next.xMax() && next.xMin() < r.xMax() && r.yMin() < next.yMax() &&
                                 next.yMin() < r.yMax();
            EXPECT_FALSE(overlap);
        }
        EXPECT_EQ(buttons, 2);
    }
}

}  // namespace
