#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// Starts the social SDK with the game's application identifier (`CommonSettings.FbAppId`) once the
/// player has accepted the consent panel ("npa" 0) and `CommonSettings.UseFacebook` is on.
class FbProxy final : public Utilities::SingletonMono<FbProxy> {
public:
    PLATFORM_TYPE(FbProxy)

    /// Starts the SDK (with the switch on); a second call starts it again. Called on creation after consent
    /// and by the consent panel's accept.
    void Init();
    /// The consent taken back. The social SDK has no stop: once started it stays started until the game
    /// closes (the next launch does not start it); the game sends it nothing after its start anyway.
    void Stop();

    bool IsInited() const { return _isInited; }

protected:
    void Awake() override;

private:
    bool _isInited = false;
};

}  // namespace Hypercasual::Template::Services
