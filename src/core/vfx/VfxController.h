#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/SingletonMono.h"
#include "core/vfx/VfxArgs.h"

namespace Platform {
class GameObject;
class Transform;
}  // namespace Platform

namespace Hypercasual::Template::Vfx {

/// Spawns effects by effect id: an instance of the effect's template that removes itself after
/// `VfxSettings::Timer` seconds of game time. Nothing is pooled.
class VfxController final : public Utilities::SingletonMono<VfxController> {
public:
    PLATFORM_TYPE(VfxController)

    /// `position` is local to `parent`; without a parent it is a world position.
    Platform::GameObject* Spawn(const std::string& id, const glm::vec3& position,
                                Platform::Transform* parent = nullptr);
    /// The new effect. An id missing from `VfxSettings` logs "No vfx id - <id>", spawns nothing and gives
    /// null.
    Platform::GameObject* Spawn(const VfxArgs& vfxArgs);
};

}  // namespace Hypercasual::Template::Vfx
