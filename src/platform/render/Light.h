#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class RenderSystem;

/// The sun: a directional light shining along its object's forward (+z), with soft shadows from a shadow
/// map. The first enabled light of the scene is the one drawn. Authored:
/// `{"type": "Light", "color": "#FFF4E0", "intensity": 1.0, "shadows": true, "shadowStrength": 0.6}`.
class Light final : public Component {
public:
    PLATFORM_TYPE(Light)

    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    /// How much of the sunlight a shadow takes away: 0 none, 1 all (ambient light always stays).
    float shadowStrength = 0.6f;
    /// How far from the camera shadows are drawn, in world units.
    float shadowDistance = 60.0f;
    /// Width of the shadow's soft edge, in world units.
    float shadowSoftness = 0.08f;

    /// The light that is drawn: the first enabled one; null when there is none.
    static Light* main();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* _registeredIn = nullptr;
};

}  // namespace Platform
