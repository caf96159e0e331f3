#include <gtest/gtest.h>

#include "core/Common.h"
#include "core/CommonSettings.h"
#include "platform/data/JsonUtility.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SocialSdk.h"
#include "progression/Gameplay.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template;
using Platform::KeyCode;
using Walkers::Test::GameFixture;

namespace {

class CommonTest : public GameFixture {};

TEST_F(CommonTest, FirstBootstrapStartsSdksOnceAndSurvivesReloads) {
    Platform::PlayerPrefs::SetInt("npa", 0);  // consented on an earlier launch
    StartGame();
    Tick();
    const std::vector<std::string> expected = {
        "Common init", "Loading scriptable - HC_Settings/CommonSettings", "Game Analytics init", "FB init"};
    ASSERT_GE(_log->info.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(_log->info.begin(), _log->info.begin() + 4), expected);
    Common* first = Common::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().scene(), &_engine->DontDestroyOnLoadScene());

    // R reloads the scene, which holds a second Common: it must remove itself at once. With consent the
    // reloaded proxies start their SDK once each; the bootstrap adds nothing.
    const int initializeCalls = Platform::AnalyticsSdk::InitializeCalls();
    const int startCalls = Platform::SocialSdk::StartCalls();
    Press({KeyCode::R});
    EXPECT_EQ(Common::Instance(), first);
    int commons = 0;
    for (auto* go : _engine->AllGameObjects()) commons += go->GetComponent<Common>() ? 1 : 0;
    EXPECT_EQ(commons, 1);
    EXPECT_EQ(_log->Count("Common init"), 1);
    EXPECT_EQ(_log->Count("Game Analytics init"), 1);
    EXPECT_EQ(Platform::AnalyticsSdk::InitializeCalls(), initializeCalls + 1);
    EXPECT_EQ(Platform::SocialSdk::StartCalls(), startCalls + 1);

    // The copy goes at once, not at the end of the frame: right after the load only the first is left.
    _engine->LoadSceneNow(0);
    int objects = 0;
    for (auto* go : _engine->AllGameObjects()) objects += go->name() == "Common" ? 1 : 0;
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(Common::Instance(), first);
}

// Each engine is one run of the game, as a level checker that plays every level in an engine of its own
// needs: its first bootstrap lives and starts the SDKs, whatever an engine before it did.
TEST_F(CommonTest, EveryEngineHasItsOwnFirstBootstrap) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        _log = std::make_unique<Walkers::Test::LogCapture>();
        StartGame();
        Tick();
        ASSERT_NE(Common::Instance(), nullptr);
        EXPECT_EQ(Common::Instance()->gameObject().scene(), &_engine->DontDestroyOnLoadScene());
        EXPECT_EQ(_log->Count("Common init"), 1);
        EXPECT_EQ(_log->Count("Game Analytics init"), 1);
        EXPECT_TRUE(Platform::SocialSdk::IsStarted());
        EXPECT_EQ(Platform::SocialSdk::StartCalls(), 2) << "the bootstrap's and the proxy's, this run's only";
        _engine.reset();
    }
}

TEST_F(CommonTest, NoAnswerOrADeclineStartsNoSdk) {
    for (const int npa : {-2, -1, 1}) {  // -2: never asked
        SCOPED_TRACE(npa);
        Platform::PlayerPrefs::OpenInMemory();
        _log = std::make_unique<Walkers::Test::LogCapture>();
        if (npa != -2) Platform::PlayerPrefs::SetInt("npa", npa);
        StartGame();
        Tick();
        EXPECT_EQ(_log->Count("Common init"), 1);
        EXPECT_EQ(_log->Count("Game Analytics init"), 0);
        EXPECT_EQ(_log->Count("FB init"), 0);
        EXPECT_FALSE(Platform::AnalyticsSdk::IsInitialized());
        EXPECT_FALSE(Platform::SocialSdk::IsStarted());
        _engine.reset();
    }
}

TEST_F(CommonTest, SwitchesOffStartNoSdk) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    WriteAsset(
        "HC_Settings/CommonSettings.json",
        R"({"useGameAnalytics": false, "useFacebook": false, "rateUsStartLevel": 3, "rateUsEveryOtherLevel": 5})");
    StartGame();
    EXPECT_EQ(_log->Count("Game Analytics init"), 0);
    EXPECT_EQ(_log->Count("FB init"), 0);
    EXPECT_FALSE(Platform::AnalyticsSdk::IsInitialized());
    EXPECT_FALSE(Platform::SocialSdk::IsStarted());
}

// Which scene a restart key combination loads, and that it loads one at all: the scene's objects are new.
TEST_F(CommonTest, RestartKeys) {
    // Two scenes, so "active scene" and "scene 0" differ.
    WriteAsset("scenes/build.json", R"({"scenes": ["scenes/Game.json", "scenes/Other.json"]})");
    WriteAsset("scenes/Other.json", R"({"objects": [{"name": "OtherMarker"}]})");
    struct Case {
        const char* name;
        std::function<void(GameFixture&)> keys;
        bool reloads;
        int expectedScene;
    };
    StartGame();
    auto& input = _input;
    const Case cases[] = {
        {"R alone reloads the active scene", [&](GameFixture&) { input.Down(KeyCode::R); }, true, 1},
        {"R and LeftShift going down together load scene 0",
         [&](GameFixture&) {
             input.Down(KeyCode::R);
             input.Down(KeyCode::LeftShift);
         },
         true, 0},
        {"LeftShift held before R reloads the active scene",
         [&](GameFixture& f) {
             input.Down(KeyCode::LeftShift);
             f.Tick();
             input.Down(KeyCode::R);
         },
         true, 1},
        {"LeftShift alone loads nothing", [&](GameFixture&) { input.Down(KeyCode::LeftShift); }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _engine->LoadSceneNow(1);
        ASSERT_EQ(Platform::SceneManager::GetActiveScene().buildIndex(), 1);
        Platform::Ref<Platform::GameObject> marker;
        for (auto* go : _engine->AllGameObjects()) {
            if (go->name() == "OtherMarker") marker = go;
        }
        ASSERT_TRUE(marker);
        c.keys(*this);
        Tick();  // the key frame; the load happens at its end
        EXPECT_EQ(Platform::SceneManager::GetActiveScene().buildIndex(), c.expectedScene);
        EXPECT_EQ(!marker, c.reloads);
        input.Up(KeyCode::R);
        input.Up(KeyCode::LeftShift);
        Tick();
    }
}

TEST(CommonSettingsTest, ShouldShowRateUs) {
    struct Case {
        int start, period, level;
        bool expected;
    };
    const Case cases[] = {
        {3, 5, 0, false}, {3, 5, 2, false},  {3, 5, 3, true},   {3, 5, 4, false}, {3, 5, 5, true},
        {3, 5, 8, false}, {3, 5, 10, true},  {3, 5, 15, true},  {2, 1, 1, false}, {2, 1, 2, true},
        {2, 1, 3, true},  {2, 1, 100, true}, {3, -5, 10, true}, {3, 0, 3, true},  {3, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "start " << c.start << " period " << c.period << " level " << c.level);
        CommonSettings settings;
        Platform::JsonUtility::FromJsonOverwrite(R"({"rateUsStartLevel": )" + std::to_string(c.start) +
                                                     R"(, "rateUsEveryOtherLevel": )" +
                                                     std::to_string(c.period) + "}",
                                                 settings);
        EXPECT_EQ(settings.ShouldShowRateUs(c.level), c.expected);
    }
}

}  // namespace
