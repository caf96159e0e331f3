#include "services/AdsProxy.h"

#include <fmt/format.h>

#include "core/CommonSettings.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ServiceCallSink.h"
#include "progression/Gameplay.h"
#include "core/Consent.h"

namespace Hypercasual::Template::Services {

using GameplaySystem::Gameplay;

void AdsProxy::Awake() {
    if (Consent::IsAccepted()) Init();
}

void AdsProxy::OnDestroy() {
    // An advert on screen goes with the proxy that showed it (a scene reload, the end of the game).
    DropAdvert();
}

void AdsProxy::Init() {
    Platform::ReportServiceCall("AdsProxy.Init()");
    if (!CommonSettings::Required().UseAds() || _isInited) return;
    if (_sdkStarted) {
        // Taken up again after a stop: the SDK is still started, only the adverts come back.
        _isInited = true;
        LoadNextAd();
        return;
    }
    Platform::Ref<AdsProxy> self = this;  // the start may finish after this component is gone
    Platform::AdsSdk::Initialize([self] {
        if (AdsProxy* proxy = self.Get()) proxy->OnSdkStarted();
    });
    _isInited = true;
}

std::string AdsProxy::UnitId() {
    const CommonSettings& settings = CommonSettings::Required();
    return settings.AdsTestMode() ? std::string(kTestUnitId) : settings.AdsUnitId();
}

void AdsProxy::Stop() {
    Platform::ReportServiceCall("AdsProxy.Stop()");
    DropAdvert();
    _isInited = false;
}

void AdsProxy::OnSdkStarted() {
    _sdkStarted = true;
    // A start that finishes after the consent was taken back loads nothing.
    if (!_isInited) return;
    if (!interstitial) LoadNextAd();
}

void AdsProxy::LoadNextAd() {
    // At most one advert object at a time: the old one goes before its successor is made.
    DropAdvert();
    interstitial = std::make_unique<Platform::InterstitialAd>(UnitId());
    // Attached from the start, not only when shown, so a load that fails before any show is reported
    // rather than silently ending adverts for the rest of the session.
    _failedHandler =
        interstitial->OnAdFailedToLoad().Subscribe([this](const std::string& m) { HandleAdFailedToLoad(m); });
    interstitial->LoadAd(Platform::AdRequest{});
}

void AdsProxy::DropAdvert() {
    _closedHandler.Reset();
    _failedHandler.Reset();
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
}

void AdsProxy::ShowAds(int progressionLevel) {
    Platform::ReportServiceCall(fmt::format("AdsProxy.ShowAds({})", progressionLevel));
    if (!_isInited) return;
    const CommonSettings& settings = CommonSettings::Required();
    if (!settings.UseAds()) return;
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay || !gameplay->HasProgression()) return;
    if (gameplay->LevelPerSession() == 0) return;
    if (gameplay->IsRestartedLevel()) return;
    if (progressionLevel % 3 == 2) return;
    if (progressionLevel < settings.AdsShowAfterLevel()) return;
    GameplaySystem::Progression& progression = gameplay->Progression();
    if (progression.SkipAds() >= 1) {
        progression.SetSkipAds(progression.SkipAds() - 1);
        return;
    }
    if (!interstitial) {
        // The last load failed: try again now, so an advert is ready by the next chance.
        if (_sdkStarted) LoadNextAd();
        return;
    }
    if (!interstitial->IsLoaded()) return;
    _closedHandler = interstitial->OnAdClosed().Subscribe([this] { HandleAdClosed(); });
    interstitial->Show();
}

void AdsProxy::HandleAdClosed() {
    if (!interstitial) return;
    LoadNextAd();
}

void AdsProxy::HandleAdFailedToLoad(const std::string& message) {
    // Straight to the SDK: the analytics proxy may not have been started.
    Platform::AnalyticsSdk::NewErrorEvent(Platform::ErrorSeverity::Error, kLoadFailPrefix + message);
    // The retry waits for the next chance to show (see ShowAds), so a network that keeps failing does not
    // flood analytics with one error per load.
    DropAdvert();
}

void AdsProxy::ShowFailAds(int progressionLevel) {
    Platform::ReportServiceCall(fmt::format("AdsProxy.ShowFailAds({})", progressionLevel));
    const CommonSettings& settings = CommonSettings::Required();
    if (settings.UseAds() && settings.ShowOnFail() && progressionLevel >= settings.AdsShowAfterLevel())
        ++_failsNum;
}

}  // namespace Hypercasual::Template::Services
