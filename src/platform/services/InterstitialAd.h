#pragma once

#include <memory>
#include <string>

#include "platform/scene/Event.h"

namespace Platform {

/// What is asked of the network with a load. The game builds the default one: no extras, keywords or
/// targeting.
struct AdRequest {};

/// One interstitial advert of the ads SDK (`AdsSdk`) for an ad unit: load it, ask whether it is loaded,
/// show it, destroy it. The local stand-in loads after `AdsSdk::behaviour().loadDelay` (or fails with its
/// `loadFailure`) and shows a full-screen "Test advert" over the game (the template
/// "templates/services/TestAdvert.json", a canvas above every other) until the player presses its button
/// "TestAdvertClose" or its countdown runs out. `OnAdClosed` and `OnAdFailedToLoad` are raised on the main
/// thread from the frame loop, never inside the game's own calls.
///
/// Needs a running engine; the advert belongs to it. Destroying the object (or `Destroy`) takes a showing
/// advert off the screen without a closed notification.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& adUnitId() const;
    /// Starts loading; a second load while loading or loaded does nothing.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Whether its full-screen picture is up.
    bool IsShowing() const;
    /// Shows a loaded advert; does nothing otherwise. Once shown it is no longer loaded.
    void Show();
    void Destroy();

    /// The advert was closed (by the player or its countdown).
    Event<>& OnAdClosed();
    /// A load failed; the argument is the SDK's message.
    Event<std::string>& OnAdFailedToLoad();

    /// Adverts of the current engine that exist and are not destroyed.
    static int LiveCount();

    /// Shared with the engine's ads facility, which advances it in the frame loop.
    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace Platform
