#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/data/Fields.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::Sfx {

/// How one sound id plays.
struct SfxParams {
    Platform::Ref<Platform::AudioClip> clip;
    /// 0 to 1.
    float volume = 1.0f;
    /// Positional (spatial blend 1) or flat (0).
    bool is3D = false;
    /// Repeats until its object is destroyed.
    bool loop = false;

    Platform::AudioClip* Clip() const { return clip.Get(); }
    float Volume() const { return volume; }
    bool Is3D() const { return is3D; }
    bool Loop() const { return loop; }

    void Reflect(Platform::Fields& fields);
};

}  // namespace Hypercasual::Template::Sfx
