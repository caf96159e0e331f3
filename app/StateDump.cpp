#include "StateDump.h"

#include "level_run/Character.h"
#include "level_run/EnergyController.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/JsonUtility.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "services/AdsProxy.h"

namespace Walkers {

using namespace Hypercasual::Template::GameplaySystem;

namespace {
Platform::Json DumpAds() {
    using Hypercasual::Template::Services::AdsProxy;
    const AdsProxy* ads = AdsProxy::Instance();
    if (!ads) return nullptr;
    const Platform::InterstitialAd* advert = ads->Interstitial();
    return {
        {"_isInited", ads->IsInited()},
        {"_failsNum", ads->FailsNum()},
        {"unitId", advert ? Platform::Json(advert->adUnitId()) : Platform::Json(nullptr)},
        {"IsLoaded", advert && advert->IsLoaded()},
        {"IsShowing", advert && advert->IsShowing()},
    };
}

Platform::Json Vector(const glm::vec3& v) {
    return Platform::Json::array({v.x, v.y, v.z});
}

// The run of the current level; null before its pre-start.
Platform::Json RunState() {
    GameLevel* level = GameLevel::Instance();
    if (!level || !level->StatusController()) return nullptr;
    const LevelStatusController& tally = *level->StatusController();
    return {
        {"energy", level->GetEnergyController()->Energy()},
        {"CharactersNum", tally.CharactersNum()},
        {"ReachedNum", tally.ReachedNum()},
        {"DeadNum", tally.DeadNum()},
        {"LeftNum", tally.LeftNum()},
        {"IsRunStarted", level->IsRunStarted()},
        {"stars", tally.Stars()},
    };
}

// Every walker still in the scene, dead ones (ragdolls still sinking) included.
Platform::Json WalkersState() {
    Platform::Json walkers = Platform::Json::array();
    GameLevel* level = GameLevel::Instance();
    if (!level || !level->CharactersParent()) return walkers;
    for (Character* c : level->CharactersParent()->gameObject().GetComponentsInChildren<Character>()) {
        walkers.push_back({
            {"position", Vector(c->transform().position())},
            {"direction", Vector(c->Direction())},
            {"IsOnFloor", c->IsOnFloor()},
            {"IsTweening", c->IsTweening()},
            {"IsFreeFall", c->IsFreeFall()},
            {"dead", !c->IsActive()},
        });
    }
    return walkers;
}

}  // namespace

Platform::Json DumpState() {
    Platform::Json state = Platform::Json::object();
    state["ads"] = DumpAds();
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay) {
        state["progression"] = nullptr;
        state["gameplay"] = nullptr;
        state["level"] = nullptr;
        return state;
    }
    // A session whose start failed has no record: what depends on it is null, never a crash.
    const bool hasRecord = gameplay->HasProgression();
    auto fromRecord = [&](int (Gameplay::*property)() const) -> Platform::Json {
        return hasRecord ? Platform::Json((gameplay->*property)()) : Platform::Json(nullptr);
    };
    state["progression"] = hasRecord
                               ? Platform::Json::parse(Platform::JsonUtility::ToJson(gameplay->Progression()))
                               : Platform::Json(nullptr);
    state["gameplay"] = {
        {"SelectedLevelIndex", gameplay->SelectedLevelIndex()},
        {"LevelPerSession", gameplay->LevelPerSession()},
        {"IsRestartedLevel", gameplay->IsRestartedLevel()},
        {"ProgressionLevelIndex", fromRecord(&Gameplay::ProgressionLevelIndex)},
        {"ListedLevelIndex", fromRecord(&Gameplay::ListedLevelIndex)},
        {"DisplayingLevelIndex", fromRecord(&Gameplay::DisplayingLevelIndex)},
    };
    if (Level* level = gameplay->CurrentLevel()) {
        state["level"] = {
            {"LevelState", std::string(LevelStateName(level->LevelState()))},
            {"CollectedMoney", level->CollectedMoney()},
        };
    } else {
        state["level"] = nullptr;
    }
    state["run"] = RunState();
    state["walkers"] = WalkersState();
    return state;
}

}  // namespace Walkers
