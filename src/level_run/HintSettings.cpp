/*
 * The level's hint tuning, checked once its fields are loaded: a bad value throws with the asset
 * path and the field's JSON path, so readers need no checks of their own.
 */
#include "level_run/HintSettings.h"

#include "platform/data/DataError.h"
#include "platform/data/Reflect.h"
#include "platform/render/Material.h"

namespace Hypercasual::Template::GameplaySystem {

Platform::Material* HintSettings::GhostMaterial() const {
    return ghostMaterial.Get();
}

void HintSettings::OnLoaded() {
    if (runsBeforeHint < 0)
        throw Platform::DataError(assetPath(), "/runsBeforeHint", "a count of runs cannot be negative");
    if (hintPrice < 0) throw Platform::DataError(assetPath(), "/hintPrice", "a price cannot be negative");
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // LevelHints::Update divides by this value.
    if (!(pulseSeconds > 0.0f))
        throw Platform::DataError(assetPath(), "/pulseSeconds", "a pulse lasts more than 0 seconds");
}

void HintSettings::Reflect(Platform::Fields& f) {
    f("runsBeforeHint", runsBeforeHint)("hintPrice", hintPrice)("ghostMaterial", ghostMaterial)(
        "pulseSeconds", pulseSeconds)("adviceSeconds", adviceSeconds);
}

}  // namespace Hypercasual::Template::GameplaySystem
