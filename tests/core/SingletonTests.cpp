/*
 * Checks how the singleton kinds get their object and how long they keep it: settings read from a
 * JSON asset, a component found in the scene, and a service that creates its own object on demand.
 * Settings survive a scene load, while the other two lose their object with the old scene and must
 * find or make another. Log lines and hook runs are counted to tell a fresh load from a repeated
 * lookup. Asset files are changed before the engine that reads them is built.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "core/CommonSettings.h"
#include "core/SingletonMono.h"
#include "platform/data/TypeRegistry.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template;
using Walkers::Test::GameFixture;

namespace {

// Nothing places this component in a scene, so an instance can only come from the singleton
// creating it.
class AutoService final : public Utilities::SingletonMonoAuto<AutoService> {
public:
    PLATFORM_TYPE(AutoService)
};

/// A settings type that counts its after-load hook.
class ProbeSettings final : public Utilities::SingletonScriptable<ProbeSettings> {
public:
    PLATFORM_TYPE(ProbeSettings)
    void Init() override { ++inits; }
    // Public so that the test can read how often the hook has run on the loaded object.
    int inits = 0;
};

class SingletonTest : public GameFixture {};

TEST_F(SingletonTest, TheAfterLoadHookRunsOncePerLoad) {
    // An empty object is enough: the asset has to exist, but it need not set any field.
    WriteAsset("HC_Settings/ProbeSettings.json", "{}");
    _engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{.assetsRoot = _assets});
    ProbeSettings* probe = ProbeSettings::Instance();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(ProbeSettings::Instance(), probe);
    EXPECT_EQ(probe->inits, 1);
}

TEST_F(SingletonTest, SettingsAssetLoadsOnceAndLogsOnce) {
    StartGame();
    const int before = _log->Count("Loading scriptable - HC_Settings/GameplaySettings");
    EXPECT_EQ(before, 1);  // the session read it at start-up
    auto* a = GameplaySystem::GameplaySettings::Instance();
    auto* b = GameplaySystem::GameplaySettings::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(_log->Count("Loading scriptable - HC_Settings/GameplaySettings"), 1);
    // A scene load does not reload settings: they live for the process.
    _engine->LoadSceneNow(0);
    EXPECT_EQ(GameplaySystem::GameplaySettings::Instance(), a);
    EXPECT_EQ(_log->Count("Loading scriptable - HC_Settings/GameplaySettings"), 1);
}

TEST_F(SingletonTest, MissingSettingsAssetGivesNullAndIsTriedAgain) {
    std::filesystem::remove(_assets / "HC_Settings/CommonSettings.json");
    _engine = std::make_unique<Platform::Engine>(Options());
    EXPECT_EQ(CommonSettings::Instance(), nullptr);
    // A failed load is not remembered: two calls give two log lines, so an asset that appears
    // later could still be found.
    EXPECT_EQ(CommonSettings::Instance(), nullptr);
    EXPECT_EQ(_log->Count("Loading scriptable - HC_Settings/CommonSettings"), 2);
}

// The game cannot run without these three: a missing one stops the run with an error naming its file.
TEST_F(SingletonTest, AMissingSettingsAssetTheGameNeedsIsAFatalErrorNamingIt) {
    for (const std::string name : {"CommonSettings", "GameplaySettings", "UISettings"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = _assets / "HC_Settings" / (name + ".json");
        const std::filesystem::path aside = file.string() + ".aside";
        // The file is only moved aside, so each round lacks exactly one asset and the next round
        // finds this one back in place.
        std::filesystem::rename(file, aside);
        try {
            StartGame();
            Tick();  // the level's first run reads the UI settings
            ADD_FAILURE() << "expected a FatalError";
        } catch (const Platform::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find("HC_Settings/" + name + ".json"), std::string::npos)
                << e.what();
        }
        // The engine of this round goes before the file returns, so no state of the failed start
        // reaches the next name.
        _engine.reset();
        std::filesystem::rename(aside, file);
    }
}

TEST_F(SingletonTest, MalformedSettingsAssetNamesFileAndPath) {
    WriteAsset("HC_Settings/CommonSettings.json", R"({"useAds": "yes"})");
    _engine = std::make_unique<Platform::Engine>(Options());
    try {
        // Building the engine does not read the settings; the first Instance() call does, so the
        // error is expected here.
        CommonSettings::Instance();
        FAIL() << "expected a DataError";
    } catch (const Platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("HC_Settings/CommonSettings.json"), std::string::npos)
            << e.what();
        EXPECT_EQ(e.jsonPath(), "/useAds");
    }
}

TEST_F(SingletonTest, SceneSingletonIsLookedUpAgainAfterASceneLoad) {
    StartGame();
    auto* first = GameplaySystem::Gameplay::Instance();
    ASSERT_NE(first, nullptr);
    // The reference turns false once its object is destroyed. The raw pointer first would dangle
    // after the load and must not be used again.
    Platform::Ref<GameplaySystem::Gameplay> firstRef(first);
    _engine->LoadSceneNow(0);
    EXPECT_FALSE(firstRef);
    auto* second = GameplaySystem::Gameplay::Instance();
    ASSERT_NE(second, nullptr);
    // References are compared instead of raw pointers, since a new object could happen to get the
    // old address.
    EXPECT_NE(Platform::Ref<GameplaySystem::Gameplay>(second), firstRef);
}

TEST_F(SingletonTest, AutoSingletonCreatesItsObjectAndAgainAfterALoad) {
    StartGame();
    // The type belongs to this test, so it is registered here, before the first Instance() call
    // creates the component.
    _engine->types().Register<AutoService>();
    AutoService* a = AutoService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name(), "AutoService");
    EXPECT_EQ(AutoService::Instance(), a);
    Platform::Ref<AutoService> ref(a);
    _engine->LoadSceneNow(0);
    EXPECT_FALSE(ref);
    AutoService* b = AutoService::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject().name(), "AutoService");
}

}  // namespace
