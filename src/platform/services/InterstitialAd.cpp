/*
 * Moves an advert through its phases on the game's request, while LocalAdsSystem moves it on as
 * time passes. Both work on one shared State: LoadAd and Show set a phase and a timer, and the
 * frame loop counts the timer down.
 */
#include "platform/services/InterstitialAd.h"

#include "platform/loop/Engine.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/LocalAdsSystem.h"

namespace Platform {

using Phase = InterstitialAd::State::Phase;

InterstitialAd::InterstitialAd(std::string adUnitId) : _state(std::make_shared<State>()) {
    _state->adUnitId = std::move(adUnitId);
    Engine::Current().System<LocalAdsSystem>().Add(_state);
}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

const std::string& InterstitialAd::adUnitId() const {
    return _state->adUnitId;
}

void InterstitialAd::LoadAd(const AdRequest&) {
    // A failed advert may be loaded again; one that was shown, closed or destroyed may not.
    if (_state->phase != Phase::Created && _state->phase != Phase::Failed) return;
    _state->phase = Phase::Loading;
    _state->timer = AdsSdk::behaviour().loadDelay;
}

bool InterstitialAd::IsLoaded() const {
    return _state->phase == Phase::Loaded;
}

bool InterstitialAd::IsShowing() const {
    return _state->phase == Phase::Showing;
}

void InterstitialAd::Show() {
    if (_state->phase != Phase::Loaded) return;
    _state->phase = Phase::Showing;
    // Set before ShowOverlay, which writes the first countdown text from this timer.
    _state->timer = AdsSdk::behaviour().showSeconds;
    _state->closeRequested = false;
    LocalAdsSystem::ShowOverlay(*_state);
}

void InterstitialAd::Destroy() {
    if (_state->phase == Phase::Destroyed) return;
    // The picture belongs to the engine: once it is gone, so is the picture.
    if (_state->overlay && Engine::HasCurrent()) LocalAdsSystem::RemoveOverlay(*_state);
    _state->closeButton.Reset();
    // The State can outlive this object inside a queued notification, which checks the phase and
    // then stays silent.
    _state->phase = Phase::Destroyed;
}

Event<>& InterstitialAd::OnAdClosed() {
    return _state->closed;
}

Event<std::string>& InterstitialAd::OnAdFailedToLoad() {
    return _state->failedToLoad;
}

int InterstitialAd::LiveCount() {
    if (!Engine::HasCurrent()) return 0;
    const auto* system = Engine::Current().FindSystem<LocalAdsSystem>();
    return system ? system->LiveCount() : 0;
}

}  // namespace Platform
