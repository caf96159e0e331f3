#pragma once

#include "core/SingletonScriptable.h"
#include "platform/scene/Color.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Material;
}

namespace Hypercasual::Template::GameplaySystem {

/// The hints a stuck player may take in planning: when the button comes, what a hint costs and how its
/// ghost looks. Read-only at run time.
class HintSettings final : public Utilities::SingletonScriptable<HintSettings> {
public:
    PLATFORM_TYPE(HintSettings)

    /// Runs of a level that failed or earned fewer than three stars before its hint button shows.
    int RunsBeforeHint() const { return runsBeforeHint; }
    /// Stars each hint after a level's first costs (the first is free).
    int HintPrice() const { return hintPrice; }
    /// What a hint ghost is drawn with, and how long one pulse of it lasts (seconds).
    Platform::Material* GhostMaterial() const;
    float PulseSeconds() const { return pulseSeconds; }
    /// How long the line under the caption says what a hint ghost is for (seconds).
    float AdviceSeconds() const { return adviceSeconds; }

    void Reflect(Platform::Fields& fields) override;
    /// A negative run count or price, or a pulse of no length, is a `DataError` naming the field.
    void OnLoaded() override;

private:
    int runsBeforeHint = 3;
    int hintPrice = 2;
    Platform::Ref<Platform::Material> ghostMaterial;
    float pulseSeconds = 1.2f;
    float adviceSeconds = 3.0f;
};

}  // namespace Hypercasual::Template::GameplaySystem
