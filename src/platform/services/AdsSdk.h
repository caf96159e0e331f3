#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Platform {

/// The local stand-in of the interstitial-ads SDK's start and of its own behaviour (how long a load takes,
/// whether it fails, how long an advert stays up). Adverts themselves are `InterstitialAd`s. Everything the
/// SDK reports (the start, loads, failures, closes) arrives on the main thread in a later frame, as a real
/// SDK's notifications posted back to the game. Its state belongs to the current engine and goes with it.
class AdsSdk {
public:
    AdsSdk() = delete;

    /// How the stand-in behaves; real SDKs have no such thing.
    struct Behaviour {
        /// Seconds (unscaled) from `LoadAd` to loaded or failed.
        float loadDelay = 0.5f;
        /// Seconds (unscaled) an advert stays up before it closes by itself.
        float showSeconds = 5.0f;
        /// When set, every load fails with this message.
        std::optional<std::string> loadFailure;
    };
    /// Environment variable whose non-empty value makes every load fail with that message.
    static constexpr const char* kLoadFailureVariable = "WALKERS_ADS_LOAD_FAILURE";

    /// Starts the SDK; `onInitialized` is called in the next frame of the current engine. Needs a running
    /// engine. Starting again starts again, as with real SDKs.
    static void Initialize(std::function<void()> onInitialized);
    /// Whether a start has finished (its callback was due) in the current engine; false with none.
    static bool IsInitialized();
    static int InitializeCalls();

    /// The current engine's behaviour: the defaults, with `loadFailure` from `kLoadFailureVariable` unless
    /// `SetBehaviour` replaced it. Needs a running engine.
    static const Behaviour& behaviour();
    static void SetBehaviour(Behaviour behaviour);
};

}  // namespace Platform
