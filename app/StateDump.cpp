#include "StateDump.h"

#include "level_run/Character.h"
#include "level_run/EnergyController.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "PlayCommands.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "platform/data/JsonUtility.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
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

// What the player placed, in creation order, and what the placer is doing.
void DumpPlacement(Platform::Json& state) {
    GameLevel* level = GameLevel::Instance();
    InteractablePlacer* placer = level ? level->Placer() : nullptr;
    if (!placer) {
        state["placed"] = nullptr;
        state["placer"] = nullptr;
        return;
    }
    Platform::Json placed = Platform::Json::array();
    Platform::Json selected = nullptr;
    for (AInteractable* a : placer->gameObject().GetComponentsInChildren<AInteractable>(true)) {
        if (a->gameObject().IsDestroyed()) continue;
        if (a == placer->SelectedPlaced()) selected = placed.size();
        const glm::vec3 p = a->transform().position();
        placed.push_back({{"kind", std::string(InteractableTypeName(KindOf(a)))},
                          {"position", {p.x, p.y, p.z}},
                          {"yaw", a->transform().eulerAngles().y}});
    }
    state["placed"] = std::move(placed);
    state["placer"] = {{"placing", placer->IsPlacing()},
                       {"kind", std::string(InteractableTypeName(placer->CurrentInteractable()))},
                       {"selected", selected}};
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
        DumpPlacement(state);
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
    DumpPlacement(state);
    return state;
}

}  // namespace Walkers
