#pragma once

#include <string>

#include "core/SingletonMono.h"
#include "core/sfx/SfxArgs.h"
#include "platform/scene/Event.h"

namespace Platform {
class AudioSource;
}

namespace Hypercasual::Template::Sfx {

/// Plays sounds by sound id. Every play is its own short-lived object named "Sfx_<id>" with an audio
/// source, removed once the sound ends; plays overlap freely and nothing is pooled.
class SfxController final : public Utilities::SingletonMono<SfxController> {
public:
    PLATFORM_TYPE(SfxController)

    /// `Play(SfxArgs(id))`: a flat or positional sound at the origin of `SfxParent`.
    Platform::AudioSource* Play(const std::string& id);
    /// The playing source. An id missing from `SfxSettings` logs "No sfx id - <id>", creates nothing and
    /// gives null.
    Platform::AudioSource* Play(const SfxArgs& args);

    /// Raised with the id of every sound that starts playing (not for a missing id).
    Platform::Event<const std::string&> Played;
};

}  // namespace Hypercasual::Template::Sfx
