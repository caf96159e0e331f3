#pragma once

#include <memory>
#include <string>

#include "core/LevelServices.h"
#include "core/SingletonMono.h"
#include "platform/scene/Event.h"
#include "platform/services/InterstitialAd.h"

namespace Hypercasual::Template::Services {

/// The interstitial adverts: starts the ads SDK once the player has accepted the consent panel ("npa" 0),
/// keeps one advert loaded in advance and shows it when a level pre-starts or starts, by the rules of
/// `ShowAds`. Every call from the level flow is also reported to the engine's service-call sink
/// (`Platform::ReportServiceCall`) as "AdsProxy.<operation>(<arguments>)".
class AdsProxy final : public Utilities::SingletonMono<AdsProxy>, public ILevelAdverts {
public:
    PLATFORM_TYPE(AdsProxy)

    /// The ad network's published test interstitial unit, used while `CommonSettings.AdsTestMode` is on.
    static constexpr const char* kTestUnitId = "ca-app-pub-3940256099942544/1033173712";
    /// The start of the analytics error event sent for a failed load; the SDK's message follows.
    static constexpr const char* kLoadFailPrefix = "AdLoadingFail: ";

    /// Starts the SDK once (with `CommonSettings.UseAds` on); the first advert loads when the start is done.
    /// Called on creation after consent and by the consent panel's accept.
    void Init();
    /// The consent taken back: the advert loaded or showing goes and no other is asked for or shown. The
    /// SDK itself has no stop, so it stays started until the game closes; `Init` takes adverts up again.
    void Stop();
    /// Asked when a level pre-starts, or starts without a pre-start. Shows the loaded advert unless, in this
    /// order: the SDK was not started; adverts are off; no level was completed in this session; the level is
    /// a restart; the level index leaves 2 when divided by 3; it is below `AdsShowAfterLevel`; a skip credit
    /// is left (one is spent); no advert is loaded.
    void ShowAds(int progressionLevel) override;
    /// Asked when a level fails: counts it (with adverts and `ShowOnFail` on, from `AdsShowAfterLevel`).
    /// No advert is shown on a fail.
    void ShowFailAds(int progressionLevel) override;

    bool IsInited() const { return _isInited; }
    int FailsNum() const { return _failsNum; }
    /// The advert loaded in advance, loading, or showing; null before the SDK start is done and after a
    /// failed load until the next chance to show one.
    const Platform::InterstitialAd* Interstitial() const { return interstitial.get(); }
    /// The unit adverts are made for: the test unit in test mode, else `CommonSettings.AdsUnitId`.
    static std::string UnitId();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSdkStarted();
    void LoadNextAd();
    void HandleAdClosed();
    void HandleAdFailedToLoad(const std::string& message);
    void DropAdvert();

    int _failsNum = 0;
    bool _isInited = false;
    bool _sdkStarted = false;
    std::unique_ptr<Platform::InterstitialAd> interstitial;
    Platform::Subscription _closedHandler;
    Platform::Subscription _failedHandler;
};

}  // namespace Hypercasual::Template::Services
