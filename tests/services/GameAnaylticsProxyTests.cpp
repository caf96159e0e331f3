/*
 * Checks when consent and settings let the adverts, analytics and social services start, and
 * exactly which analytics records follow. Consent is the `npa` preference and the switches are a
 * settings file, both read through a real game start on a plain level. Tests then fire level
 * events and read the SDKs' static state. Records become text lines and are compared as whole
 * lists, so an extra, missing or reordered record fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/SocialSdk.h"
#include "services/AdsProxy.h"
#include "services/FbProxy.h"
#include "services/GameAnaylticsProxy.h"
#include "services/ServicesFixture.h"

namespace {

using namespace Hypercasual::Template::Services;
using Platform::AnalyticsSdk;
using Walkers::Test::ServicesFixture;

/// One analytics record as a line of text, its time left out.
std::string Describe(const Platform::Json& r) {
    const std::string event = r["event"];
    if (event == "design") return "design " + r["eventId"].get<std::string>();
    if (event == "progression") {
        std::string line = fmt::format(
            "progression {} {} {} {}", r["status"].get<std::string>(), r["progression01"].get<std::string>(),
            r["progression02"].get<std::string>(), r["progression03"].get<std::string>());
        // Start records carry no score, so their line ends after the third progression part. dump
        // keeps the JSON number form: the score stays "3", while the resource amount below comes
        // out as "3.0".
        if (r.contains("score")) line += " score " + r["score"].dump();
        return line;
    }
    if (event == "resource")
        return fmt::format("resource {} {} {} {} {}", r["flowType"].get<std::string>(),
                           r["currency"].get<std::string>(), r["amount"].dump(),
                           r["itemType"].get<std::string>(), r["itemId"].get<std::string>());
    if (event == "error") return "error " + r["message"].get<std::string>();
    return event;
}

// Takes a record count noted earlier as its start, so it yields just what was sent since then, and
// an empty list when nothing was.
std::vector<std::string> DescribeFrom(std::size_t first) {
    std::vector<std::string> lines;
    const auto& records = AnalyticsSdk::Records();
    for (std::size_t i = first; i < records.size(); ++i) lines.push_back(Describe(records[i]));
    return lines;
}

class AnalyticsAndSocialTest : public ServicesFixture {};

TEST_F(AnalyticsAndSocialTest, TheServicesStartOnlyWithConsentAtStartUp) {
    struct Case {
        const char* name;
        std::optional<int> npa;
        bool started;
    };
    // Only 0 counts as a yes: an unset key, -1 and 1 must all keep the services off.
    const Case cases[] = {
        {"never asked", std::nullopt, false},
        {"not answered", -1, false},
        {"declined", 1, false},
        {"accepted", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.npa) SetConsent(*c.npa);
        StartGame();
        Tick();
        // Without a yes no SDK hears of the player, not even the bootstrap's start.
        EXPECT_EQ(AnalyticsSdk::IsInitialized(), c.started);
        EXPECT_EQ(Platform::SocialSdk::IsStarted(), c.started);
        EXPECT_EQ(GameAnaylticsProxy::Instance()->IsInited(), c.started);
        EXPECT_EQ(AdsProxy::Instance()->IsInited(), c.started);
        EXPECT_EQ(Platform::AdsSdk::InitializeCalls(), c.started ? 1 : 0);
        EXPECT_EQ(FbProxy::Instance()->IsInited(), c.started);
        EXPECT_EQ(Platform::SocialSdk::AppId(), c.started ? "walkers-app-7" : "");

        // Start-up may already have sent records, so the level start is measured as a difference.
        // With consent it adds four: a design and a progression record for each of the two level
        // counters.
        const std::size_t before = AnalyticsSdk::Records().size();
        CurrentLevel().StartLevel();
        EXPECT_EQ(AnalyticsSdk::Records().size() - before, c.started ? 4u : 0u);
        StopGame();
    }
}

TEST_F(AnalyticsAndSocialTest, AcceptingThePanelStartsEveryServiceAndSendsGdprAcceptOnce) {
    StartGame();
    Tick();
    ASSERT_FALSE(GameAnaylticsProxy::Instance()->IsInited());
    const std::size_t before = AnalyticsSdk::Records().size();
    // What the consent panel's accept does.
    SetConsent(0);
    // Start-up has already passed without consent, so these calls are what start the services now,
    // and the answer has to be stored before them.
    AdsProxy::Instance()->Init();
    GameAnaylticsProxy::Instance()->Init();
    GameAnaylticsProxy::Instance()->GDPRAccept();
    FbProxy::Instance()->Init();
    // Seven frames (0.1 * 60 + 1), about 0.117 s, outlast the fixture's advert load delay of 0.05
    // s.
    TickSeconds(0.1f);

    EXPECT_EQ(DescribeFrom(before), (std::vector<std::string>{"initialize", "design GDPR_Accept"}));
    EXPECT_EQ(Platform::AdsSdk::InitializeCalls(), 1);
    ASSERT_NE(AdsProxy::Instance()->Interstitial(), nullptr) << "the first advert is loading";
    EXPECT_EQ(Platform::SocialSdk::StartCalls(), 1) << "the proxy's start alone: the bootstrap waited";
    EXPECT_EQ(Platform::SocialSdk::AppId(), "walkers-app-7");
    const Platform::SocialStartOptions& o = Platform::SocialSdk::Options();
    EXPECT_TRUE(o.cookie && o.logging && o.status && o.frictionlessRequests && !o.pageMarkup);
    EXPECT_EQ(o.locale, "en_US");
    EXPECT_TRUE(o.clientToken.empty());
}

TEST_F(AnalyticsAndSocialTest, AnalyticsOffSendsNothingEvenWithConsent) {
    // Consent is given below, so these two switches alone explain the silence. The file must be
    // replaced before StartGame.
    UseCommonSettings({.useGameAnalytics = false, .useFacebook = false});
    SetConsent(0);
    StartGame();
    Tick();
    GameAnaylticsProxy::Instance()->GDPRAccept();
    CurrentLevel().StartLevel();
    EXPECT_TRUE(AnalyticsSdk::Records().empty());
    EXPECT_FALSE(Platform::SocialSdk::IsStarted());
}

// Each level event comes first, then what analytics receives for it, in order and with its values.
TEST_F(AnalyticsAndSocialTest, LevelEventsReachAnalyticsInOrderWithTheirValues) {
    // 4 is the saved _level and 2 the saved _levelListedIndex. Both cases open with these lines
    // and differ only in what follows.
    const std::vector<std::string> start = {
        "Started",
        "design LevelProgression_Start_4",
        "design LevelListed_Start_2",
        "progression Start LevelProgression Start 4",
        "progression Start LevelListed Start 2",
    };
    struct Case {
        const char* name;
        bool complete;
        std::vector<std::string> end;
    };
    const Case cases[] = {
        {"completion",
         true,
         {"Completed", "design LevelProgression_Completed_4", "design LevelListed_Completed_2",
          "progression Complete LevelProgression Completed 4 score 3",
          "progression Complete LevelListed Completed 2 score 3",
          "resource Source CoinsCurrency 3.0 CoinsItemType Coins", "design AnyLevel_Stars_3"}},
        {"failure",
         false,
         {"Failed", "design LevelProgression_Fail_4", "design LevelListed_Fail_2",
          "progression Fail LevelProgression Fail 4 score 3", "progression Fail LevelListed Fail 2 score 3",
          "design AnyLevel_Fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConsent(0);
        // Written again for each case and before the start, because StopGame leaves empty
        // preferences behind.
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":4,"_levelListedIndex":2})");
        StartGame();
        Tick();
        std::vector<std::string> timeline;
        std::size_t seen = AnalyticsSdk::Records().size();
        // Moves the records sent since the last call into the timeline. Each handler below calls
        // it before adding its event's name, so a record sent ahead of the event would land ahead
        // of the name and fail the comparison.
        auto take = [&] {
            for (const std::string& line : DescribeFrom(seen)) timeline.push_back(line);
            seen = AnalyticsSdk::Records().size();
        };
        auto& level = CurrentLevel();
        std::vector<Platform::Subscription> subs;
        for (auto [name, event] :
             {std::pair{"Started", &level.LevelStarted}, std::pair{"Completed", &level.LevelCompleted},
              std::pair{"Failed", &level.LevelFailed}}) {
            // The handler outlives this loop pass, so it keeps its own copy of the name instead of
            // referring to the loop variable.
            subs.push_back(event->Subscribe([&, name = std::string(name)] {
                take();
                timeline.push_back(name);
            }));
        }
        level.StartLevel();
        level.SetCollectedMoney(3);
        c.complete ? level.CompleteLevel() : level.FailLevel();
        // No further event fires after the end of the level, so the records it caused are
        // collected by hand.
        take();
        std::vector<std::string> expected = start;
        expected.insert(expected.end(), c.end.begin(), c.end.end());
        EXPECT_EQ(timeline, expected);
        // The subscriptions are dropped while the level they listen to still exists; StopGame
        // destroys it with the engine.
        subs.clear();
        StopGame();
    }
}

}  // namespace
