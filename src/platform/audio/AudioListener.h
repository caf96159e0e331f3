#pragma once

#include "platform/scene/Component.h"

namespace Platform {

/// The ears, usually on the main camera: positional sounds are heard from its object's position, panned
/// along its right axis. With several, the first one enabled that is still active and enabled is used.
class AudioListener final : public Component {
public:
    PLATFORM_TYPE(AudioListener)

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform
