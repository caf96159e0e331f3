/*
 * Launches the game under different stored answers, device languages and level files, and checks
 * what the start screen shows and which services start. The preferences decide a launch, so a test
 * writes them before Play and drops the engine before the next launch. In "npa", -1 stands for no
 * answer yet, 0 for accepted and 1 for declined. The proxies' calls are recorded in order and
 * compared as whole lists, so an extra, missing or swapped call fails.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIOutside.h"
#include "ui/UIScreenStart.h"
#include "ui/UIScreenComplete.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "platform/scene/Transform.h"

using namespace Hypercasual::Template;

namespace {

// The calls made when consent is given during the session. They differ from those of a launch with
// consent already stored, where the adverts start first and GDPRAccept is not called.
const std::vector<std::string> kConsentedServices = {
    "GameAnaylticsProxy.Init()", "GameAnaylticsProxy.GDPRAccept()", "FbProxy.Init()", "AdsProxy.Init()"};
// Expected at the end of each launch checked here, with consent or without.
const std::string kPreStartAdvert = "AdsProxy.ShowAds(0)";

class UIScreenStartTest : public Walkers::Test::LevelUiFixture {
protected:
    bool PanelUp() { return Find("Consent").activeSelf(); }
    bool ContentUp() { return Find("Content").activeSelf(); }
    // Taking the calls also empties the record, so a second take holds just what came after the
    // first.
    std::vector<std::string> TakeCalls() { return _serviceCalls.Take(); }
};

TEST_F(UIScreenStartTest, TheConsentDecisionOnEveryStart) {
    struct Case {
        const char* name;
        // Empty means the key was not written before, which is different from a stored -1.
        std::optional<int> stored;
        const char* language;
        bool panel;
        int npaAfter;
        // True when the launch itself settles the answer, as for Russian. The "accepted" case has
        // false although its services run, because its consent is older.
        bool servicesStarted;
    };
    // The language decides only while there is no answer: "ru-RU" counts as Russian, but a stored
    // 1 stays declined under "ru". A first launch that shows the panel writes -1 by itself.
    const Case cases[] = {
        {"first launch", std::nullopt, "de", true, -1, false},
        {"asked before, not answered", -1, "en", true, -1, false},
        {"accepted", 0, "en", false, 0, false},
        {"declined", 1, "en", false, 1, false},
        {"first launch in Russian", std::nullopt, "ru", false, 0, true},
        {"not answered, Russian", -1, "ru-RU", false, 0, true},
        {"declined, Russian", 1, "ru", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::PlayerPrefs::OpenInMemory();
        if (c.stored) Platform::PlayerPrefs::SetInt("npa", *c.stored);
        // Cleared before Play, because the calls under test are made during the launch.
        _serviceCalls.Clear();
        Play(c.language);
        EXPECT_EQ(PanelUp(), c.panel);
        EXPECT_EQ(ContentUp(), !c.panel) << "the start button is reachable only without the panel";
        EXPECT_TRUE(Platform::PlayerPrefs::HasKey("npa") || !c.panel);
        // The default of -7 is expected by no case, so a missing key cannot pass for a stored -1.
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa", -7), c.npaAfter);
        // Consent given on an earlier launch: the proxies start themselves when they are created.
        const std::vector<std::string> startedAtCreation = {"AdsProxy.Init()", "GameAnaylticsProxy.Init()",
                                                            "FbProxy.Init()"};
        // A missing answer and a stored -1 both fall to the empty list; a stored 0 selects the
        // calls made at creation.
        std::vector<std::string> expected = c.servicesStarted            ? kConsentedServices
                                            : c.stored.value_or(-1) == 0 ? startedAtCreation
                                                                         : std::vector<std::string>{};
        expected.push_back(kPreStartAdvert);
        EXPECT_EQ(TakeCalls(), expected);
        _engine.reset();
    }
}

TEST_F(UIScreenStartTest, ThePanelsButtons) {
    struct Case {
        const char* button;
        bool panelAfter;
        int npaAfter;
        std::vector<std::string> calls;
        std::vector<std::string> urls;
    };
    const Case cases[] = {
        {"AcceptButton", false, 0, kConsentedServices, {}},
        {"DeclineButton", false, 1, {}, {}},
        {"PrivacyButton", true, -1, {}, {"https://example.com/walkers/privacy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Platform::PlayerPrefs::OpenInMemory();
        // The opened addresses are kept outside the engine, so dropping it would not empty the
        // list between cases.
        Platform::Application::ClearOpenedUrls();
        Play();
        ASSERT_TRUE(PanelUp());
        // Discards the calls of the launch, the advert among them, so that the comparison below
        // sees the button's own.
        TakeCalls();
        Click(c.button);
        EXPECT_EQ(PanelUp(), c.panelAfter);
        EXPECT_EQ(ContentUp(), !c.panelAfter);
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa", -7), c.npaAfter);
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(Platform::Application::OpenedUrls(), c.urls);
        _engine.reset();
    }
}

TEST_F(UIScreenStartTest, AnAnswerHoldsOnLaterLaunches) {
    Play();
    Click("DeclineButton");
    // The preferences are not reopened here, so the answer is what carries over to the second
    // launch.
    _engine.reset();
    _serviceCalls.Clear();
    Play();
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa"), 1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{kPreStartAdvert}));
}

TEST_F(UIScreenStartTest, CaptionAndTip) {
    struct Case {
        int level;  // progression index: the level shown is one more
        const char* tipId;
        bool card;
    };
    // Advices by level index: a level that teaches nothing new has an empty one, and so has every level past
    // the list; the label stays empty without a lookup, its card hidden.
    const Case cases[] = {{0, "adviceJumper", true}, {2, "adviceThrower", true}, {5, "adviceEnergy", true},
                          {6, "", false}, {11, "adviceThrowerAim", true}, {40, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetInt("npa", 0);
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":)" + std::to_string(c.level) + "}");
        Play();
        EXPECT_EQ(Find("LevelCaption").GetComponent<Platform::Text>()->text(),
                  UI::UIText("level") + " " + std::to_string(c.level + 1));
        // The first character tells whether there is an id; for an empty one the expected text is
        // empty and no translation is looked up.
        const std::string tip = *c.tipId ? UI::UIText(c.tipId) : "";
        EXPECT_EQ(Find("Tip").GetComponent<Platform::Text>()->text(), tip);
        EXPECT_FALSE(tip.empty() && *c.tipId) << "a shipped advice has a text";
        EXPECT_EQ(Find("TipCard").activeInHierarchy(), c.card);
        // A lookup with an empty id would be reported as an error, so an empty log shows that
        // levels without advice skip it.
        EXPECT_TRUE(_log->errors.empty());
        _engine.reset();
    }
}

// A level played alone by its file shows its own number and tip, on the start and the complete screen; a
// file the level list does not hold counts as the saved progression's level.
TEST_F(UIScreenStartTest, ALevelPlayedAloneShowsItsOwnNumberAndTip) {
    // The tips follow the same indices as in the test above: Level7 is index 6 and has none,
    // Level3 is index 2. Playground is not listed, so the fresh preferences make it level 1.
    const struct {
        const char* file;
        int shown;
        const char* tipId;
    } cases[] = {{"levels/Level7.json", 7, ""}, {"levels/Level3.json", 3, "adviceThrower"},
                 {"levels/Playground.json", 1, "adviceJumper"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetInt("npa", 0);
        // Set before Play, which chooses the level to load.
        GameplaySystem::Gameplay::SetLevelOverride(c.file);
        Play();
        const std::string caption = UI::UIText("level") + " " + std::to_string(c.shown);
        EXPECT_EQ(Find("LevelCaption").GetComponent<Platform::Text>()->text(), caption);
        EXPECT_EQ(Find("Tip").GetComponent<Platform::Text>()->text(), *c.tipId ? UI::UIText(c.tipId) : "");
        GameplaySystem::Gameplay::Instance()->CurrentLevel()->CompleteLevel();
        Tick();
        auto* complete = Root().CompleteScreen();
        ASSERT_NE(complete, nullptr);
        // Searched from the complete screen's own transform, because the start screen has a
        // LevelCaption too.
        EXPECT_EQ(complete->gameObject().transform().Find("Card/LevelCaption")->gameObject()
                      .GetComponent<Platform::Text>()->text(),
                  caption);
        // The override outlives the engine, so without this the launches that follow would play
        // the same file.
        GameplaySystem::Gameplay::SetLevelOverride("");
        _engine.reset();
    }
}

}  // namespace
