/*
 * Reads the sound and music tables and checks the music clip paths on load, so a missing file is
 * reported then and not when its mood first plays.
 */
#include "core/sfx/SfxSettings.h"

#include "platform/data/AssetDatabase.h"
#include "platform/data/DataError.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"

namespace Hypercasual::Template::Sfx {

void SfxSettings::Reflect(Platform::Fields& fields) {
    fields("sfxParams", sfxParams)("music", music);
}

void SfxSettings::OnLoaded() {
    const Platform::AssetDatabase& assets = Platform::Engine::Current().assets();
    for (const auto& [mood, params] : music.Entries()) {
        // For the mood "menu" this is /music/menu/clip, the place in the asset that the error
        // points to.
        const std::string path = "/music/" + mood + "/clip";
        if (std::string problem = assets.PathProblem(params.Clip()); !problem.empty())
            throw Platform::DataError(assetPath(), path, problem);
        if (!assets.Exists(params.Clip()))
            throw Platform::DataError(assetPath(), path, "no sound file '" + params.Clip() + "'");
    }
}

}  // namespace Hypercasual::Template::Sfx
