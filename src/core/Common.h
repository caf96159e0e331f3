#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template {

/// The bootstrap: the first one lives for the process, starts the SDKs by their switches once the player
/// has consented (a first launch leaves that to the consent panel's Accept), and offers the restart keys;
/// every later copy (a reloaded first scene) removes itself at once.
class Common final : public Utilities::SingletonMono<Common> {
public:
    PLATFORM_TYPE(Common)

    /// Loads the active scene again, replacing all loaded scenes.
    void RestartScene();
    /// Loads the scene with build index 0, replacing all loaded scenes.
    void RestartGame();

    /// Tests start each engine as a new process would.
    static void ResetFirstInstanceForTests() { _isFirstInstance = true; }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline bool _isFirstInstance = true;
};

}  // namespace Hypercasual::Template
