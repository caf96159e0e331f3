#pragma once

#include "core/SingletonScriptable.h"
#include "core/sfx/MusicParams.h"
#include "core/sfx/SfxParamsDictionary.h"
#include "platform/data/Dictionary.h"

namespace Hypercasual::Template::Sfx {

/// The sound of every sound id.
class SfxSettings final : public Utilities::SingletonScriptable<SfxSettings> {
public:
    PLATFORM_TYPE(SfxSettings)

    const SfxParamsDictionary& SfxParams() const { return sfxParams; }
    /// The looping music of each mood ("menu", "run"); a mood left out is silent.
    const Platform::Dictionary<MusicParams>& Music() const { return music; }

    void Reflect(Platform::Fields& fields) override;
    /// Refuses a music clip that names no sound file, as a clip of an effect would be refused.
    void OnLoaded() override;

private:
    SfxParamsDictionary sfxParams;
    Platform::Dictionary<MusicParams> music;
};

}  // namespace Hypercasual::Template::Sfx
