/*
 * Plays the game through its level UI and checks which screens, buttons and prompts appear as
 * levels start, end and get replaced. The tests seed the player preferences before Play, because
 * the started game takes its progress and consent from them. They then press authored buttons or
 * end the level directly, and run frames so that level changes and outros can happen. Results are
 * read from the screens, the progression and the saved preferences. Tests that loop over cases
 * destroy the engine after each one, so that every case starts its own game.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/loop/Script.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiScriptCommands.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;
using GameplaySystem::LevelState;

namespace {

class UILevelRootTest : public Walkers::Test::LevelUiFixture {
protected:
    // Looked up afresh on each call, because the next and restart buttons replace the level; a
    // reference kept across such a press would point at the old one.
    GameplaySystem::Level& Level() { return *Gameplay::Instance()->CurrentLevel(); }
    template <class Screen>
    bool Shows() {
        // A screen playing its outro is still active, so the active flag alone would count it as
        // shown.
        auto& s = Get<Screen>();
        return s.gameObject().activeSelf() && !s.IsHiding();
    }
};

TEST_F(UILevelRootTest, ExactlyOneScreenIsShownThroughEveryTransition) {
    Play();
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool()> shown;
    };
    // The steps form one continuous session: each starts from the screen the step before left
    // behind, so their order matters. The first does nothing and checks the state right after the
    // start.
    const Step steps[] = {
        {"pre-start", [] {}, [&] { return Shows<UI::UIScreenStart>(); }},
        {"accept consent", [&] { Click("AcceptButton"); }, [&] { return Shows<UI::UIScreenStart>(); }},
        {"start button", [&] { Click("StartButton"); }, [&] { return Shows<UI::UIScreenGameplay>(); }},
        {"complete", [&] { Level().CompleteLevel(); }, [&] { return Shows<UI::UIScreenComplete>(); }},
        {"next button", [&] { Click("NextButton"); }, [&] { return Shows<UI::UIScreenStart>(); }},
        {"start again", [&] { Click("StartButton"); }, [&] { return Shows<UI::UIScreenGameplay>(); }},
        {"fail", [&] { Level().FailLevel(); }, [&] { return Shows<UI::UIScreenFail>(); }},
        // A retry goes straight back to planning.
        {"restart button", [&] { Click("RestartButton"); }, [&] { return Shows<UI::UIScreenGameplay>(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        Tick();  // a replaced level is gone at the end of the frame; the new one runs in the next
        EXPECT_TRUE(step.shown());
        EXPECT_EQ(ShownScreens(), 1);
        EXPECT_LE(ActiveScreens(), 2) << "at most the one leaving plays its outro";
        // Long enough for an outro to end, after which the leaving screen must be inactive too.
        TickSeconds(0.5f);
        EXPECT_TRUE(step.shown());
        EXPECT_EQ(ActiveScreens(), 1) << "the outro ended";
    }
}

TEST_F(UILevelRootTest, MainButtonsTakeATapWhileTheirScreenComesIn) {
    struct Case {
        const char* button;
        std::function<void()> reach;
        std::function<bool()> tapped;
    };
    // The cases capture this by reference: reach stores the level about to be replaced, and tapped
    // later compares only its address, never reading through it.
    GameplaySystem::Level* before = nullptr;
    const Case cases[] = {
        {"StartButton", [] {}, [&] { return Level().LevelState() == LevelState::Started; }},
        {"NextButton",
         [&] {
             before = &Level();
             Level().CompleteLevel();
         },
         [&] { return &Level() != before; }},
        {"RestartButton",
         [&] {
             before = &Level();
             Level().FailLevel();
         },
         [&] { return &Level() != before && Gameplay::Instance()->IsRestartedLevel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetInt("npa", 0);
        Play();
        c.reach();
        // Down as soon as the button has been drawn once, early in the intro, and up in the next frame: the
        // button must not have moved away from the finger.
        Platform::Script script;
        // The script's lines are loaded after the UI commands have been registered with it.
        Platform::RegisterUiScriptCommands(script);
        script.LoadText(std::string("wait 1\ntap ") + c.button + "\nwait 3\n", "tap.txt");
        // The script drives the input from here on, and frames run only for as long as it asks for
        // them.
        _engine->SetInputSource(&script);
        while (script.Prepare() == Platform::Script::Step::RunFrame) _engine->Frame(1.0f / 60.0f);
        // The script is local to this pass of the loop, so the engine must let go of it before it
        // is destroyed.
        _engine->SetInputSource(&_input);
        EXPECT_TRUE(c.tapped());
        _engine.reset();
    }
}

TEST_F(UILevelRootTest, InitHidesEveryScreenAndTheSkipButton) {
    Play();
    // Neither button belongs to the start screen, so both must be hidden although nothing has been
    // pressed yet.
    EXPECT_FALSE(Root().SkipButton()->activeSelf());
    EXPECT_FALSE(Root().RateUsButton()->activeSelf());
    // The three that were never shown got a hide request while inactive and stayed inactive.
    EXPECT_FALSE(Get<UI::UIScreenGameplay>().gameObject().activeSelf());
    EXPECT_FALSE(Get<UI::UIScreenComplete>().gameObject().activeSelf());
    EXPECT_FALSE(Get<UI::UIScreenFail>().gameObject().activeSelf());
}

TEST_F(UILevelRootTest, TheRateUsPromptShowsOnceWhenDue) {
    struct Case {
        const char* name;
        int completedLevel;  // progression index of the level played
        bool rated;
        bool prompt;
    };
    // Shipped: due at progression index 3, then every fifth (5, 10, ...).
    const Case cases[] = {
        {"due at 3", 2, false, true},      {"not due at 2", 1, false, false}, {"due at 5", 4, false, true},
        {"not due at 4", 3, false, false}, {"rated", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetInt("npa", 0);
        // Doubled braces come out as single ones, and a bool prints as true or false, so the first
        // case yields {"_level":2,"_ratedGame":false}, which is valid JSON.
        Platform::PlayerPrefs::SetString(
            "savegame", fmt::format(R"({{"_level":{},"_ratedGame":{}}})", c.completedLevel, c.rated));
        Play();
        Level().CompleteLevel();
        GameplaySystem::Level* completed = &Level();
        Click("NextButton");
        Tick();
        EXPECT_EQ(Root().RateUsButton()->activeSelf(), c.prompt);
        // While the prompt is up the completed level must still be the current one; without a
        // prompt the same press has already replaced it.
        EXPECT_EQ(Gameplay::Instance()->CurrentLevel() == completed, c.prompt) << "the prompt stops the load";
        if (c.prompt) {
            Click("NextButton");  // the second press loads, prompt or not
            Tick();
            EXPECT_NE(Gameplay::Instance()->CurrentLevel(), completed);
        }
        // Passing the prompt by, or never seeing it, earns no skip credit; only rating does.
        EXPECT_EQ(Gameplay::Instance()->Progression().SkipAds(), 0);
        _engine.reset();
    }
}

TEST_F(UILevelRootTest, RatingGrantsOneSkippedAdvertAndOpensTheStorePage) {
    // Declined, so no advert rule spends the skip credits this test counts.
    Platform::PlayerPrefs::SetInt("npa", 1);
    // Completing index 2 makes the prompt due, and starting from 4 credits shows that rating adds
    // one instead of setting a fixed amount.
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2,"_skipAds":4})");
    Play();
    Level().CompleteLevel();
    Click("NextButton");
    Click("RateButton");
    const auto& progression = Gameplay::Instance()->Progression();
    EXPECT_TRUE(progression.RatedGame());
    EXPECT_EQ(progression.SkipAds(), 5);
    EXPECT_FALSE(Root().RateUsButton()->activeSelf());
    EXPECT_EQ(Platform::Application::OpenedUrls(),
              (std::vector<std::string>{"https://example.com/walkers/store"}));
    // Saved at once: a game killed now neither asks again nor loses the credit.
    const Platform::Json saved = Platform::Json::parse(Platform::PlayerPrefs::GetString("savegame", "{}"));
    EXPECT_EQ(saved.value("_ratedGame", false), true);
    EXPECT_EQ(saved.value("_skipAds", 0), 5);

    // Five levels on the prompt would be due again, but the game is rated.
    Click("NextButton");
    Tick();
    // The index stands at 3 after the first level, so seven more take it to 10, passing both 5 and
    // 10 where an unrated game would be asked again.
    for (int i = 0; i < 7; ++i) {
        Level().CompleteLevel();
        Click("NextButton");
        Tick();
    }
    EXPECT_EQ(Gameplay::Instance()->Progression().SkipAds(), 5);
    // Still the single page opened by the rating itself.
    EXPECT_EQ(Platform::Application::OpenedUrls().size(), 1u);
}

TEST_F(UILevelRootTest, SkippingTheRateUsPromptOnlyClosesIt) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2})");
    Play();
    Level().CompleteLevel();
    Click("NextButton");
    // Declining leaves the game unrated and opens no page, so the prompt can come due again at a
    // later level.
    Click("SkipRateButton");
    EXPECT_FALSE(Root().RateUsButton()->activeSelf());
    EXPECT_FALSE(Gameplay::Instance()->Progression().RatedGame());
    EXPECT_EQ(Gameplay::Instance()->Progression().SkipAds(), 0);
    EXPECT_TRUE(Platform::Application::OpenedUrls().empty());
}

TEST_F(UILevelRootTest, SkipCompletesTheLevelWithoutStars) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":3,"_money":7})");
    Play();
    Click("StartButton");
    Root().SkipButton()->SetActive(true);  // authored hidden; nothing of the game shows it
    Click("SkipButton");
    EXPECT_EQ(Level().LevelState(), LevelState::End);
    EXPECT_TRUE(Shows<UI::UIScreenComplete>());
    // Gives the complete screen time to play before its displayed numbers are read.
    TickSeconds(2.0f);
    const auto& complete = Get<UI::UIScreenComplete>();
    EXPECT_EQ(complete.StarsShown(), 0);
    // A skipped level earns nothing, so the 7 from the save is both shown and kept.
    EXPECT_EQ(complete.MoneyShown(), 7);
    EXPECT_EQ(Gameplay::Instance()->Progression().Money(), 7);
    // The skip still counts as a completion: the index moves from 3 to 4.
    EXPECT_EQ(Gameplay::Instance()->Progression().Level(), 4);
}

}  // namespace
