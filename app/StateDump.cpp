#include "StateDump.h"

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
    return state;
}

}  // namespace Walkers
