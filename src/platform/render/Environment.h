#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class RenderSystem;

/// The scene's sky and ambient light: a gradient sky behind everything, a hemisphere ambient light (sky
/// colour from above, ground colour from below) and a light haze into the horizon colour far away. The
/// first enabled one counts; without one the defaults below are used. Authored as
/// `{"type": "Environment", "skyTopColor": "#5BB4F0", ...}`.
class Environment final : public Component {
public:
    PLATFORM_TYPE(Environment)

    Color skyTopColor{0.35f, 0.68f, 0.95f, 1.0f};
    Color skyHorizonColor{0.86f, 0.94f, 1.0f, 1.0f};
    /// Below the horizon, where no level is.
    Color skyGroundColor{0.93f, 0.9f, 0.84f, 1.0f};
    Color ambientSkyColor{0.62f, 0.7f, 0.8f, 1.0f};
    Color ambientGroundColor{0.52f, 0.47f, 0.42f, 1.0f};
    float ambientIntensity = 1.0f;
    /// The haze starts at `fogStart` and is full at `fogEnd` (world units from the camera).
    float fogStart = 40.0f;
    float fogEnd = 160.0f;

    static Environment* current();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSystem* _registeredIn = nullptr;
};

}  // namespace Platform
