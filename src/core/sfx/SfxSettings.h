#pragma once

#include "core/SingletonScriptable.h"
#include "core/sfx/SfxParamsDictionary.h"

namespace Hypercasual::Template::Sfx {

/// The sound of every sound id.
class SfxSettings final : public Utilities::SingletonScriptable<SfxSettings> {
public:
    PLATFORM_TYPE(SfxSettings)

    const SfxParamsDictionary& SfxParams() const { return sfxParams; }
    /// The looping music of each mood ("menu", "run"); a mood left out is silent.
    const SfxParamsDictionary& Music() const { return music; }

    void Reflect(Platform::Fields& fields) override;

private:
    SfxParamsDictionary sfxParams;
    SfxParamsDictionary music;
};

}  // namespace Hypercasual::Template::Sfx
