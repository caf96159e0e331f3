/*
 * Walks the UI through its screens and checks the timing of intros and outros, what the gameplay
 * screen shows, the look set by the settings and the text of the labels. Settings and saves are
 * prepared before Play, and then buttons or direct calls on the level lead from one screen to the
 * next. Checks placed right after a call, with no tick between, require the change to happen
 * within that call. Loops over cases drop the engine at the end, so each one is a fresh launch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/data/Json.h"
#include "platform/scene/Transform.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"
#include "ui/UIOutside.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;

namespace {

class UIScreenTest : public Walkers::Test::LevelUiFixture {
protected:
    // An accepted consent keeps the panel away, which would otherwise hide the start button that
    // most of these tests click.
    void SetUp() override {
        LevelUiFixture::SetUp();
        Platform::PlayerPrefs::SetInt("npa", 0);
    }
    /// Frames until the screen's object goes inactive (at most `limit`).
    int FramesUntilInactive(UI::UIScreen& screen, int limit = 200) {
        // The count includes the tick on which the object went inactive, so the smallest result is
        // 1.
        for (int frames = 1; frames <= limit; ++frames) {
            Tick();
            if (!screen.gameObject().activeSelf()) return frames;
        }
        // No duration expected here is near -1, so a screen that stays up fails the caller's
        // comparison.
        return -1;
    }
};

TEST_F(UIScreenTest, IntroAndOutroRunAtTheSettingsSpeeds) {
    struct Case {
        float intro, outro;
        bool skipStartIntro;
    };
    // Two cases pair a fast intro with a slow outro and the reverse, so that swapped modifiers
    // would show. The last one skips the start intro at normal speeds.
    const Case cases[] = {{1, 1, false}, {2, 0.5f, false}, {0.5f, 2, false}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "intro " << c.intro << " outro " << c.outro << " skip " << c.skipStartIntro);
        // Patched before Play, so that the screens come up with these speeds.
        PatchSettings("UISettings", {{"animIntroModifier", c.intro},
                                     {"animOutroModifier", c.outro},
                                     {"animSkipStartIntro", c.skipStartIntro}});
        Play();
        auto& start = Get<UI::UIScreenStart>();
        Platform::Animator& animator = *start.animatorComponent();
        // Skipping is done by speed: at 100000 the clip of 0.3 s is over within the first frame,
        // and the animator still passes through its usual states.
        EXPECT_FLOAT_EQ(animator.GetFloat(UI::UIScreen::IntroMultiplier),
                        c.skipStartIntro ? 100000.0f : c.intro);
        EXPECT_FLOAT_EQ(animator.GetFloat(UI::UIScreen::OutroMultiplier), c.outro);
        // The start screen's intro lasts 0.3 s of clip time.
        const float introSeconds = c.skipStartIntro ? 0.0f : 0.3f / c.intro;
        // The time is the clip's length divided by the speed, 0.15 s at 2 and 0.6 s at 0.5, with
        // two frames added for the change of state.
        TickSeconds(introSeconds + 2.0f / 60.0f);
        EXPECT_TRUE(animator.IsInState("Shown"));

        // Its outro lasts 0.2 s and ends with OnHidden.
        Click("StartButton");
        EXPECT_TRUE(start.IsHiding());
        EXPECT_TRUE(start.gameObject().activeSelf()) << "up while the outro plays";
        // Adding 0.5 rounds to the nearest frame where the cast alone would cut off. The results
        // are 12 frames at speed 1, 24 at 0.5 and 6 at 2.
        const int expected = static_cast<int>(0.2f / c.outro * 60.0f + 0.5f);
        EXPECT_NEAR(FramesUntilInactive(start), expected, 1);

        // The other screens keep the settings' intro speed.
        Gameplay::Instance()->CurrentLevel()->CompleteLevel();
        auto& complete = Get<UI::UIScreenComplete>();
        // In the skip case this is 1 where the start screen had 100000: the skip belongs to that
        // screen alone.
        EXPECT_FLOAT_EQ(complete.animatorComponent()->GetFloat(UI::UIScreen::IntroMultiplier), c.intro);
        _engine.reset();
    }
}

TEST_F(UIScreenTest, AShowBeforeTheOutroEndsKeepsTheScreenUp) {
    Play();
    auto& start = Get<UI::UIScreenStart>();
    // Longer than the intro of 0.3 s, so Hide starts from a screen that is fully shown.
    TickSeconds(0.5f);
    start.Hide();
    // Three frames are 0.05 s, well inside an outro of 0.2 s at normal speed, so Show interrupts
    // it midway.
    Tick(3);
    start.Show();
    TickSeconds(1.0f);
    EXPECT_TRUE(start.gameObject().activeSelf());
    EXPECT_FALSE(start.IsHiding());
    EXPECT_TRUE(start.animatorComponent()->IsInState("Shown"));
    // Called by hand in place of the animation. With no hide under way it has to do nothing, or a
    // screen just shown again would vanish.
    start.OnHidden();  // a late end of an outro that no longer plays
    EXPECT_TRUE(start.gameObject().activeSelf());
}

TEST_F(UIScreenTest, TheGameplayScreenGoesAtOnceWhenTheLevelEnds) {
    Play();
    Click("StartButton");
    Tick();
    auto& gameplay = Get<UI::UIScreenGameplay>();
    ASSERT_TRUE(gameplay.gameObject().activeSelf());
    Gameplay::Instance()->CurrentLevel()->FailLevel();
    // No tick comes before this, so an outro of even one frame would fail.
    EXPECT_FALSE(gameplay.gameObject().activeSelf());
}

TEST_F(UIScreenTest, TheGameplayScreenSwapsTheRunButtonForTheWalkerProgressAndTheRestartButton) {
    Play();
    Click("StartButton");
    auto& gameplay = Get<UI::UIScreenGameplay>();
    EXPECT_TRUE(Find("RunButton").activeSelf());
    EXPECT_TRUE(Find("PlanningText").activeSelf());
    EXPECT_FALSE(Find("WalkersProgress").activeSelf());
    EXPECT_FALSE(Find("RestartRunButton").activeSelf());
    // Called directly instead of clicking the run button, so the swap is checked without walkers
    // or a level under way.
    gameplay.RunStarted();
    EXPECT_FALSE(Find("RunButton").activeSelf());
    EXPECT_FALSE(Find("PlanningText").activeSelf());
    EXPECT_TRUE(Find("WalkersProgress").activeSelf());
    EXPECT_TRUE(Find("RestartRunButton").activeSelf());
    // The start caption stays where it was, readable on a backing of its own.
    Platform::GameObject& caption = Find("StartCaption");
    EXPECT_TRUE(caption.activeInHierarchy());
    EXPECT_EQ(caption.GetComponentInChildren<Platform::Text>()->text(), UI::UIText("start"));
    EXPECT_TRUE(caption.GetComponent<Platform::Image>()->enabled());
}

TEST_F(UIScreenTest, TheRestartButtonOfARunUnderWayReloadsTheLevel) {
    Play();
    Click("StartButton");
    // The reference turns false when the level is destroyed, which the check after the restart
    // depends on. A plain pointer would dangle and could not tell.
    const Platform::Ref<GameplaySystem::Level> before(Gameplay::Instance()->CurrentLevel());
    Click("RunButton");
    TickSeconds(2.0f);  // walkers are out
    // Makes sure that the restart interrupts a run and does not come before one.
    ASSERT_EQ(before->LevelState(), GameplaySystem::LevelState::Started);
    Click("RestartRunButton");
    // The reload is given a frame to replace the old level before the new one is examined.
    Tick();
    EXPECT_FALSE(before);
    GameplaySystem::Level* now = Gameplay::Instance()->CurrentLevel();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(Gameplay::Instance()->IsRestartedLevel());
    // Restarting must not count as an ending: the new level has to be ready to play.
    EXPECT_NE(now->LevelState(), GameplaySystem::LevelState::End);
}

}  // namespace

namespace {

TEST_F(UIScreenTest, TheSettingsDressTheButtonsAndTheMainLabels) {
    struct Case {
        int color;
        const char* pack;
    };
    const Case cases[] = {{0, "blue"}, {1, "purple"}, {2, "yellow"}, {3, "green"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        PatchSettings("UISettings", {{"uiSpritesColor", c.color}, {"textColor", "#102030"}});
        Play();
        // Each button is paired with the last part of its sprite's name, so colour 1 gives the
        // next button "ui/packs/purple-next.png".
        const std::pair<const char*, const char*> buttons[] = {
            {"StartButton", "start"}, {"NextButton", "next"}, {"RestartButton", "restart"}};
        for (const auto& [name, kind] : buttons) {
            SCOPED_TRACE(name);
            auto* image = Find(name).GetComponent<Platform::Image>();
            ASSERT_NE(image->sprite(), nullptr);
            EXPECT_EQ(image->sprite()->assetPath(), std::string("ui/packs/") + c.pack + "-" + kind + ".png");
            // The button takes the size of its sprite, so changing the pack does not stretch the
            // picture.
            EXPECT_EQ(image->rectTransform()->sizeDelta(), image->sprite()->size());
        }
        // The setting "#102030" split into its channels and scaled to 0..1, about 0.063, 0.125 and
        // 0.188. They all differ, so red and blue exchanged would show.
        const Platform::Color text{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f};
        for (const char* label : {"LevelCaption", "Tip"}) {
            auto* t = Find(label).GetComponent<Platform::Text>();
            EXPECT_NEAR(t->color().r, text.r, 1e-4f) << label;
            EXPECT_NEAR(t->color().b, text.b, 1e-4f) << label;
        }
        _engine.reset();
    }
}

}  // namespace

namespace {

// Which localization id fills which label: a swap of two ids, or a label left to its authored text, shows
// here. The expected texts are read straight from the shipped translations.
TEST_F(UIScreenTest, EveryScreenLabelShowsTheTranslationOfItsOwnId) {
    std::ifstream in(_assets / "HC_Settings/LocalizationSettings.json");
    std::stringstream text;
    text << in.rdbuf();
    // Held by value, because the parsed document is a temporary that is gone after this statement.
    const Platform::Json translations = Platform::Json::parse(text.str())["localizationList"];
    struct Label {
        const char* path;  // under the UI root
        const char* id;
        int levelShown;  // the caption "<level> N" when above 0
    };
    struct Screen {
        const char* name;
        // Brings the game from the previous entry's screen to this one, so the entries work only
        // in the order listed.
        std::function<void()> reach;
        std::vector<Label> labels;
    };
    // The third level: its tip is the catapult's, and the rate-us prompt is due when it is won.
    const Screen screens[] = {
        {"start",
         [] {},
         {{"StartScreen/Content/LevelPill/LevelCaption", "level", 3},
          {"StartScreen/Content/TipCard/Tip", "adviceThrower", 0}}},
        {"gameplay",
         [&] { Click("StartButton"); },
         {{"GameplayScreen/PlanningText/Label", "planning", 0}, {"GameplayScreen/StartCaption/Label", "start", 0}}},
        {"complete",
         [] { Gameplay::Instance()->CurrentLevel()->CompleteLevel(); },
         {{"CompleteScreen/Card/LevelCaption", "level", 3}, {"CompleteScreen/Card/Title", "complete", 0}}},
        {"rate-us prompt",
         [&] { Click("NextButton"); },
         {{"RateUsPrompt/Card/Message", "rateUsText", 0},
          {"RateUsPrompt/RateButton/Label", "rateUsRate", 0},
          {"RateUsPrompt/SkipRateButton/Label", "rateUsSkip", 0}}},
        {"fail",
         [&] {
             // The rate-us prompt from the previous entry is still the starting point here; the
             // level is loaded anew and then failed to reach the last screen.
             Gameplay::Instance()->RestartLevel();  // the fourth level, as the third was counted
             Tick();
             Click("StartButton");
             Gameplay::Instance()->CurrentLevel()->FailLevel();
         },
         {{"FailScreen/Card/LevelCaption", "level", 4}, {"FailScreen/Card/Title", "fail", 0}}},
    };
    // The first name is the device language given to Play, the second the column of the
    // translation table.
    const std::pair<const char*, const char*> languages[] = {{"en", "English"}, {"ru", "Russian"}};
    for (const auto& [language, column] : languages) {
        SCOPED_TRACE(language);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetInt("npa", 0);
        // Index 2 is the third level, hence the 3 in the captions. It is written again for each
        // language, because the walk through the screens wins a level and moves the save on.
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":2,"_levelListedIndex":2})");
        Play(language);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            screen.reach();
            for (const Label& label : screen.labels) {
                SCOPED_TRACE(label.path);
                // Looked up by full path, since names such as Label and LevelCaption occur on
                // several screens.
                Platform::Transform* found = Root().transform().Find(label.path);
                ASSERT_NE(found, nullptr);
                // A label may hold the right text while hidden, so being visible is checked
                // separately.
                EXPECT_TRUE(found->gameObject().activeInHierarchy());
                // A missing id or column throws and fails the test, instead of giving an empty
                // text to compare with.
                const std::string translation =
                    translations.at(label.id).at(column).get<std::string>();
                const std::string expected =
                    label.levelShown > 0 ? translation + " " + std::to_string(label.levelShown) : translation;
                EXPECT_EQ(found->gameObject().GetComponent<Platform::Text>()->text(), expected);
            }
        }
        _engine.reset();
    }
}

}  // namespace
