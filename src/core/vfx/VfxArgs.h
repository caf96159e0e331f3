#pragma once

#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::Vfx {

/// One spawn: the effect id, its local placement under the parent (none: `VfxParent`, at the world origin).
/// An absent rotation or scale keeps the template's own.
struct VfxArgs {
    std::string id;
    glm::vec3 pos{0.0f};
    std::optional<glm::quat> rot;
    std::optional<glm::vec3> scale;
    Platform::Transform* parent = nullptr;

    VfxArgs(std::string id_, const glm::vec3& pos_, std::optional<glm::quat> rot_ = std::nullopt,
            std::optional<glm::vec3> scale_ = std::nullopt, Platform::Transform* parent_ = nullptr)
        : id(std::move(id_)), pos(pos_), rot(rot_), scale(scale_), parent(parent_) {}
};

}  // namespace Hypercasual::Template::Vfx
