#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/services/InterstitialAd.h"

namespace Platform {

class GameObject;
class Text;

/// One advert's life in the local ads stand-in.
struct InterstitialAd::State {
    enum class Phase { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };

    std::string adUnitId;
    Phase phase = Phase::Created;
    float timer = 0.0f;  // seconds left of the load or of the showing
    bool closeRequested = false;
    Ref<GameObject> overlay;
    Ref<Text> countdown;
    Subscription closeButton;
    Event<> closed;
    Event<std::string> failedToLoad;
};

/// The engine's side of the ads stand-in: delivers the SDK's start callback, finishes loads, counts down
/// and closes shown adverts, and raises their notifications, all in the frame loop on the main thread.
/// Runs on unscaled time, so a paused game still closes its advert.
class LocalAdsSystem final : public EngineSystem {
public:
    static constexpr const char* kOverlayTemplate = "templates/services/TestAdvert";
    static constexpr const char* kCloseButtonName = "TestAdvertClose";
    static constexpr const char* kCountdownName = "TestAdvertCountdown";

    int Order() const override { return 50; }
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

    void Add(const std::shared_ptr<InterstitialAd::State>& state);
    void Post(std::function<void()> callback) { _posted.push_back(std::move(callback)); }
    int LiveCount() const;

    /// Puts the advert's picture on screen (the overlay template, kept across scene loads).
    static void ShowOverlay(InterstitialAd::State& state);
    static void RemoveOverlay(InterstitialAd::State& state);

private:
    std::vector<std::weak_ptr<InterstitialAd::State>> _adverts;
    std::vector<std::function<void()>> _posted;
};

}  // namespace Platform
