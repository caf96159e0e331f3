#pragma once

#include <string>

#include <fmt/format.h>

#include "platform/services/AdsSdk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SdkRecordFile.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/GameFixture.h"

namespace Walkers::Test {

/// The game scene's services and session over a plain level (its UI, no run), with the ads stand-in made
/// quick: adverts load in 0.05 s and close by themselves after 0.2 s unless a case sets `adsBehaviour` before
/// it starts the game.
class ServicesFixture : public GameFixture {
public:
    void SetUp() override {
        GameFixture::SetUp();
        WriteAsset("scenes/Game.json", R"({"objects": [
            {"name": "Common", "components": [{"type": "Common"}]},
            {"name": "Services", "components": [
              {"type": "AdsProxy"}, {"type": "GameAnaylticsProxy"}, {"type": "FbProxy"}]},
            {"name": "Gameplay", "components": [{"type": "Gameplay"}]}]})");
        WriteAsset("levels/Plain.json", R"({"name": "Plain",
            "components": [{"type": "Level", "uiLevelRoot": "#ui/UILevelRoot"}],
            "children": [{"id": "ui", "template": "templates/LevelUI.json"}]})");
        WriteAsset("HC_Settings/GameplaySettings.json", R"({"gameplayInitialLoading": 0,
            "levelInitialLoading": 2, "levelsRepeatableIndex": 0,
            "levels": {"a": "levels/Plain.json", "b": "levels/Plain.json", "c": "levels/Plain.json"}})");
        UseCommonSettings();
    }

    Platform::AdsSdk::Behaviour adsBehaviour{.loadDelay = 0.05f, .showSeconds = 0.2f, .loadFailure = {}};

    struct Switches {
        bool useAds = true;
        bool adsTestMode = true;
        int adsShowAfterLevel = 0;
        bool showOnFail = true;
        bool useGameAnalytics = true;
        bool useFacebook = true;
    };
    /// CommonSettings by `switches` (default: everything on, test adverts from level 0).
    void UseCommonSettings() { UseCommonSettings(Switches{}); }
    void UseCommonSettings(const Switches& s) {
        auto b = [](bool v) { return v ? "true" : "false"; };
        WriteAsset("HC_Settings/CommonSettings.json",
                   fmt::format(R"({{"useGameAnalytics": {}, "useFacebook": {}, "fbAppId": "walkers-app-7",
                       "useAds": {}, "adsTestMode": {}, "adsShowAfterLevel": {}, "showOnFail": {},
                       "adsFailRemainer": 1, "adsUnitId": "production-unit", "rateUsStartLevel": 3,
                       "rateUsEveryOtherLevel": 5}})",
                               b(s.useGameAnalytics), b(s.useFacebook), b(s.useAds), b(s.adsTestMode),
                               s.adsShowAfterLevel, b(s.showOnFail)));
    }
    /// Ends the game as the process would end, with fresh preferences for the next start.
    void StopGame() {
        _engine.reset();
        Platform::PlayerPrefs::OpenInMemory();
    }

protected:
    void EngineCreated() override { Platform::AdsSdk::SetBehaviour(adsBehaviour); }

public:
    void SetConsent(int npa) { Platform::PlayerPrefs::SetInt("npa", npa); }

    Hypercasual::Template::GameplaySystem::Gameplay& Session() {
        return *Hypercasual::Template::GameplaySystem::Gameplay::Instance();
    }
    Hypercasual::Template::GameplaySystem::Level& CurrentLevel() { return *Session().CurrentLevel(); }
    /// Completes the current level and loads the next, which pre-starts in the next frame.
    void CompleteAndNext() {
        CurrentLevel().CompleteLevel();
        Session().LoadSelectedLevel();
        Tick();
    }
    void Restart() {
        CurrentLevel().FailLevel();
        Session().RestartLevel();
        Tick();
    }
    void TickSeconds(float seconds) { Tick(static_cast<int>(seconds * 60.0f) + 1); }
};

}  // namespace Walkers::Test
