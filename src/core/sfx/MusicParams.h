#pragma once

#include <string>

#include "platform/data/Fields.h"

namespace Hypercasual::Template::Sfx {

/// One mood's music. The clip is named by its path and read only when the mood first plays, so a start
/// does not wait for tracks it may never play.
struct MusicParams {
    /// A WAV file under the assets folder.
    std::string clip;
    /// 0 to 1, before the effects' switch (which leaves music alone).
    float volume = 1.0f;

    const std::string& Clip() const { return clip; }
    float Volume() const { return volume; }

    void Reflect(Platform::Fields& fields);
};

}  // namespace Hypercasual::Template::Sfx
