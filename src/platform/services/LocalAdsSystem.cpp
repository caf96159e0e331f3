/*
 * Runs the timers of the engine's adverts, puts their picture on screen and raises their
 * notifications. Add registers an advert's State by weak reference, so the list does not keep it
 * alive. FrameUpdate then advances loading and showing adverts, collects what has to be reported,
 * prunes the list and makes the calls last. ShowOverlay and RemoveOverlay keep the picture, the
 * countdown text and the button subscription in the State in step.
 */
#include "platform/services/LocalAdsSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Platform {

using Phase = InterstitialAd::State::Phase;

namespace {
std::string CountdownText(float seconds) {
    // Rounds up, so 4.2 seconds reads "Closes in 5" and 0 appears only when the time is used up. A
    // negative remainder is raised to zero first.
    return fmt::format("Closes in {}", static_cast<int>(std::ceil(std::max(seconds, 0.0f))));
}
}  // namespace

void LocalAdsSystem::Add(const std::shared_ptr<InterstitialAd::State>& state) {
    std::erase_if(_adverts, [](const auto& weak) { return weak.expired(); });
    _adverts.push_back(state);
}

int LocalAdsSystem::LiveCount() const {
    int n = 0;
    for (const auto& weak : _adverts) {
        if (auto s = weak.lock(); s && s->phase != Phase::Destroyed) ++n;
    }
    return n;
}

void LocalAdsSystem::ShowOverlay(InterstitialAd::State& state) {
    auto* original = Resources::Load<Template>(kOverlayTemplate);
    GameObject* overlay = original ? Instantiate(*original) : nullptr;
    // The advert is already in its showing phase, so without a picture the next FrameUpdate finds
    // no overlay and closes it, and the game still gets its closed notification.
    if (!overlay) return;
    // An advert stays up over a scene change, as the real one sits above the whole game.
    Engine::Current().DontDestroyOnLoad(overlay);
    state.overlay = overlay;
    for (Text* text : overlay->GetComponentsInChildren<Text>(true)) {
        if (text->gameObject().name() == kCountdownName) state.countdown = text;
    }
    if (state.countdown) state.countdown->SetText(CountdownText(state.timer));
    for (Button* button : overlay->GetComponentsInChildren<Button>(true)) {
        if (button->gameObject().name() != kCloseButtonName) continue;
        InterstitialAd::State* raw = &state;  // the subscription lives in the state, so it never outlives it
        // The click only sets a flag; FrameUpdate does the closing, so the overlay is not removed
        // from inside its own button's handler.
        state.closeButton = button->Clicked.Subscribe([raw] { raw->closeRequested = true; });
    }
}

void LocalAdsSystem::RemoveOverlay(InterstitialAd::State& state) {
    // Unsubscribed first, so a click can no longer reach the State once the picture is going away.
    state.closeButton.Reset();
    if (GameObject* overlay = state.overlay.Get()) Engine::Current().Destroy(overlay);
    state.overlay = nullptr;
    state.countdown = nullptr;
}

void LocalAdsSystem::FrameUpdate(float, float unscaledDeltaTime) {
    // Notifications are gathered first and raised after, so handlers may destroy and create adverts.
    std::vector<std::function<void()>> due;
    // Leaves the member list empty, so work queued by a callback below waits for the next frame
    // instead of growing the list being run.
    due.swap(_posted);
    for (const auto& weak : _adverts) {
        auto state = weak.lock();
        if (!state) continue;
        switch (state->phase) {
            case Phase::Loading:
                // Unscaled time, so an advert keeps counting while the game's time scale is zero.
                state->timer -= unscaledDeltaTime;
                if (state->timer > 0.0f) break;
                if (const auto& failure = AdsSdk::behaviour().loadFailure) {
                    state->phase = Phase::Failed;
                    // The lambda holds the State strongly, so it survives even if a handler
                    // deletes the advert. The phase is checked again because an earlier callback
                    // in this frame may have destroyed it or started a new load.
                    due.push_back([state, message = *failure] {
                        if (state->phase == Phase::Failed) state->failedToLoad.Invoke(message);
                    });
                } else {
                    state->phase = Phase::Loaded;
                }
                break;
            case Phase::Showing:
                state->timer -= unscaledDeltaTime;
                // A scene that destroyed the picture some other way closes the advert too.
                if (state->closeRequested || state->timer <= 0.0f || !state->overlay) {
                    RemoveOverlay(*state);
                    state->phase = Phase::Closed;
                    due.push_back([state] {
                        if (state->phase == Phase::Closed) state->closed.Invoke();
                    });
                } else if (state->countdown) {
                    state->countdown->SetText(CountdownText(state->timer));
                }
                break;
            default:
                break;
        }
    }
    std::erase_if(_adverts, [](const auto& w) {
        auto s = w.lock();
        return !s || s->phase == Phase::Destroyed;
    });
    // Runs after the loops over the adverts, because a handler that creates one calls Add, which
    // changes that list.
    for (auto& callback : due) callback();
}

}  // namespace Platform
