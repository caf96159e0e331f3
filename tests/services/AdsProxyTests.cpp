/*
 * Runs game sessions with a simulated advert SDK and checks when the proxy shows, loads, drops or
 * withholds an interstitial. Completing or restarting a level gives the proxy a chance to show
 * one; it weighs its settings, the level and the player's skip credits, and after an advert closes
 * it loads another. adsBehaviour sets how long loading and showing take or makes loading fail.
 * That and the common settings are put in place before StartWithConsent(), which starts the game
 * and lets the first advert load.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/loop/Script.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/UiScriptCommands.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsProxy.h"
#include "services/ServicesFixture.h"

namespace {

using Hypercasual::Template::Services::AdsProxy;
using Platform::InterstitialAd;
using Walkers::Test::ServicesFixture;

// Ads() dereferences the proxy's instance unchecked, so these helpers other than
// StartWithConsent() need a running game.
class AdsProxyTest : public ServicesFixture {
protected:
    // Consent and the optional record are stored before StartGame() so that they are there when
    // the session begins. With a null record, whatever is already stored stays in place.
    void StartWithConsent(const char* record = nullptr) {
        SetConsent(0);
        if (record) Platform::PlayerPrefs::SetString("savegame", record);
        StartGame();
        Tick();
        TickSeconds(0.1f);  // the SDK's start, then the first advert's load
    }
    AdsProxy& Ads() { return *AdsProxy::Instance(); }
    bool Showing() {
        // The proxy may hold no advert, for instance after a failed load, and that counts as not
        // showing.
        const InterstitialAd* advert = Ads().Interstitial();
        return advert && advert->IsShowing();
    }
    bool Loaded() {
        const InterstitialAd* advert = Ads().Interstitial();
        return advert && advert->IsLoaded();
    }
    // Empty when no such element is active, so it also tells whether the advert's picture is on
    // screen.
    std::optional<glm::vec2> CloseButton() {
        return _engine->System<Platform::UiSystem>().FindActiveElement("TestAdvertClose").screenCenter;
    }
};

TEST_F(AdsProxyTest, TheRulesDecideEachChance) {
    enum class Action { Complete, Restart };
    // level is the progression level once the action is done, and shown and skipAdsAfter are
    // checked at that point. skipAdsAfter defaults to 0, which suits the records without credits.
    struct Step {
        Action action;
        int level;  // the progression level of the pre-start that asks
        bool shown;
        int skipAdsAfter = 0;
    };
    struct Case {
        const char* name;
        const char* record;
        Switches switches;
        float loadDelay;
        std::vector<Step> steps;
    };
    constexpr Action C = Action::Complete, R = Action::Restart;
    // Under the remainder rule a level that leaves 2 when divided by 3 shows nothing: 2, 5 and 8
    // are refused, while 1, 3, 4, 6 and 7 are allowed. So with two skip credits, level 1 uses one,
    // level 2 uses none because the rule already refuses it, level 3 uses the last, and level 4
    // shows an advert.
    const Case cases[] = {
        {"the first level of a session shows none; then the remainder rule",
         R"({"_level":4})",
         {},
         0.05f,
         {{C, 5, false}, {C, 6, true}}},
        {"remainder rule from 1 to 8",
         R"({"_level":0})",
         {},
         0.05f,
         {{C, 1, true},
          {C, 2, false},
          {C, 3, true},
          {C, 4, true},
          {C, 5, false},
          {C, 6, true},
          {C, 7, true},
          {C, 8, false}}},
        {"a restart shows none, until the next completion",
         R"({"_level":3})",
         {},
         0.05f,
         {{C, 4, true}, {R, 4, false}, {R, 4, false}, {C, 5, false}, {C, 6, true}}},
        {"skip credits are spent only at chances the other rules allow",
         R"({"_level":0,"_skipAds":2})",
         {},
         0.05f,
         {{C, 1, false, 1}, {C, 2, false, 1}, {C, 3, false, 0}, {C, 4, true, 0}}},
        {"adsShowAfterLevel 4",
         R"({"_level":0})",
         {.adsShowAfterLevel = 4},
         0.05f,
         {{C, 1, false}, {C, 2, false}, {C, 3, false}, {C, 4, true}, {C, 5, false}, {C, 6, true}}},
        {"an advert still loading shows nothing, and a credit goes all the same",
         R"({"_level":0,"_skipAds":1})",
         {},
         100.0f,
         {{C, 1, false, 0}, {C, 3, false, 0}}},
        {"adverts off", R"({"_level":0})", {.useAds = false}, 0.05f, {{C, 1, false}, {C, 3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCommonSettings(c.switches);
        // 0.05 seconds fits within the 0.1 that StartWithConsent() waits, so the first advert is
        // ready; the case with a delay of 100 never gets one.
        adsBehaviour = {.loadDelay = c.loadDelay, .showSeconds = 0.2f, .loadFailure = {}};
        StartWithConsent(c.record);
        EXPECT_FALSE(Showing()) << "the session's first level";
        for (const Step& step : c.steps) {
            // Going from level 1 to a step for level 3, the loop completes one level and the call
            // after it the other, so the chance at level 2 passes unchecked.
            if (step.action == Action::Complete) {
                // Levels 2, 5 and 8 are skipped in the table's walk; complete up to the asked level.
                while (Session().ProgressionLevelIndex() + 1 < step.level) CompleteAndNext();
                CompleteAndNext();
            } else {
                Restart();
            }
            SCOPED_TRACE(step.level);
            ASSERT_EQ(Session().ProgressionLevelIndex(), step.level);
            EXPECT_EQ(Showing(), step.shown);
            EXPECT_EQ(Session().Progression().SkipAds(), step.skipAdsAfter);
            EXPECT_LE(InterstitialAd::LiveCount(), 1);
            // 0.2 seconds of showing plus 0.05 of loading fit into 0.3, so the next step starts
            // with a fresh advert.
            TickSeconds(0.3f);  // a shown advert closes by its countdown and the next one loads
            EXPECT_FALSE(Showing());
            EXPECT_LE(InterstitialAd::LiveCount(), 1);
        }
        StopGame();
    }
}

TEST_F(AdsProxyTest, TestModeUsesTheTestUnitAndOtherwiseTheProductionOne) {
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode);
        UseCommonSettings({.adsTestMode = testMode});
        StartWithConsent();
        // Stops here on null, since the next line dereferences the advert.
        ASSERT_NE(Ads().Interstitial(), nullptr);
        EXPECT_EQ(Ads().Interstitial()->adUnitId(),
                  testMode ? "ca-app-pub-3940256099942544/1033173712" : "production-unit");
        StopGame();
    }
}

TEST_F(AdsProxyTest, TheShownAdvertIsClosedByATapOnItsButtonAndTheNextOneLoads) {
    // At 60 seconds the countdown cannot end the advert during this test, so the tap has to be
    // what closes it.
    adsBehaviour = {.loadDelay = 0.05f, .showSeconds = 60.0f, .loadFailure = {}};
    Platform::Script script;
    Platform::RegisterUiScriptCommands(script);
    StartWithConsent();
    CompleteAndNext();
    ASSERT_TRUE(Showing());
    ASSERT_TRUE(CloseButton()) << "the advert's close button is on screen";
    EXPECT_EQ(_engine->System<Platform::UiSystem>().FindActiveElement("TestAdvertClose").object->name(),
              "TestAdvertClose");

    // The script takes the place of the fixture's input while it taps, and the usual source is put
    // back afterwards.
    _engine->SetInputSource(&script);
    script.LoadText("tap TestAdvertClose\nwait 3\n", "test");
    // Runs four frames at most, so a script that never stops cannot hang the test.
    for (int frame = 0; frame < 4 && script.Prepare() != Platform::Script::Step::Stop; ++frame) Tick();
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(CloseButton()) << "the picture is gone";
    // The one left is the replacement, already created but perhaps still loading; the 0.1 seconds
    // below let it finish.
    EXPECT_EQ(InterstitialAd::LiveCount(), 1);
    _engine->SetInputSource(&_input);
    TickSeconds(0.1f);
    EXPECT_TRUE(Loaded()) << "a fresh advert is ready for the next chance";
}

TEST_F(AdsProxyTest, AGameThatEndsOrReloadsWhileAnAdvertShowsTakesItAway) {
    StartWithConsent();
    CompleteAndNext();
    ASSERT_TRUE(Showing());
    // The scene is reloaded with the advert still up, so its picture has to go with the old
    // session while the engine runs on.
    _engine->LoadScene(0);  // the restart key
    Tick(2);
    EXPECT_FALSE(CloseButton()) << "the picture went with the proxy that showed it";
    CompleteAndNext();
    EXPECT_FALSE(Showing()) << "a new session's first level";
    StopGame();
}

TEST_F(AdsProxyTest, ALoadFailureIsReportedToAnalyticsAndRetriedAtTheNextChance) {
    adsBehaviour = {.loadDelay = 0.05f, .showSeconds = 0.2f, .loadFailure = "No fill"};
    StartWithConsent();
    // Reads the analytics records anew at each call and joins severity and message, so the same
    // lambda serves before and after the retry.
    auto errors = [] {
        std::vector<std::string> messages;
        for (const auto& r : Platform::AnalyticsSdk::Records())
            if (r["event"] == "error")
                messages.push_back(r["severity"].get<std::string>() + " " + r["message"].get<std::string>());
        return messages;
    };
    EXPECT_EQ(errors(), std::vector<std::string>{"Error AdLoadingFail: No fill"});
    EXPECT_EQ(Ads().Interstitial(), nullptr);
    EXPECT_EQ(InterstitialAd::LiveCount(), 0);
    // Twenty times the load delay, long enough for an unwanted retry to fail and add a second
    // error.
    TickSeconds(1.0f);
    EXPECT_EQ(errors().size(), 1u) << "no retry until the next chance";

    CompleteAndNext();  // level 1 would show one
    EXPECT_FALSE(Showing());
    EXPECT_EQ(InterstitialAd::LiveCount(), 1) << "the chance loads a new advert";
    // The load begun by that chance fails as well, which brings the errors to two.
    TickSeconds(0.1f);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(AdsProxyTest, TheSdkStartsOnceWhateverAsksForIt) {
    StartWithConsent();
    Ads().Init();  // the consent panel's accept, after the start at creation
    Ads().Init();
    TickSeconds(0.2f);
    EXPECT_EQ(Platform::AdsSdk::InitializeCalls(), 1);
    EXPECT_TRUE(Ads().IsInited());
    // Further Init() calls must not load a second advert beside the first.
    EXPECT_EQ(InterstitialAd::LiveCount(), 1);
}

TEST_F(AdsProxyTest, FailsAreCountedAndShowNothing) {
    struct Case {
        Switches switches;
        int level;
        int counted;
    };
    // The limit includes its own level: with adsShowAfterLevel 3, a fail at level 2 is not counted
    // and one at level 3 is. Turning off either showOnFail or useAds stops the counting.
    const Case cases[] = {
        {{}, 0, 1},
        {{.adsShowAfterLevel = 3}, 2, 0},
        {{.adsShowAfterLevel = 3}, 3, 1},
        {{.showOnFail = false}, 4, 0},
        {{.useAds = false}, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UseCommonSettings(c.switches);
        StartWithConsent();
        Ads().ShowFailAds(c.level);
        // The count starts from zero with each game, so an earlier case adds nothing here.
        EXPECT_EQ(Ads().FailsNum(), c.counted);
        EXPECT_FALSE(Showing());
        StopGame();
    }
}

}  // namespace
