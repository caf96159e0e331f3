#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template {

/// The bootstrap: the first one lives as long as its engine (the game's run), starts the SDKs by their
/// switches once the player has consented (a first launch leaves that to the consent panel's Accept), and
/// offers the restart keys; every later copy in the same engine (a reloaded first scene) removes itself at
/// once.
class Common final : public Utilities::SingletonMono<Common> {
public:
    PLATFORM_TYPE(Common)

    /// Loads the active scene again, replacing all loaded scenes.
    void RestartScene();
    /// Loads the scene with build index 0, replacing all loaded scenes.
    void RestartGame();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Hypercasual::Template
