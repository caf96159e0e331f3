#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace Platform {

/// A box collider: `center` and `size` in the object's local space (scaled by its transform). Authored
/// fields: `center`, `size`, `isTrigger`.
class BoxCollider final : public Collider {
public:
    PLATFORM_TYPE(BoxCollider)

    /// The box's centre in the object's local space.
    const glm::vec3& center() const { return _center; }
    /// Moves the box; the world rebuilds it before the next step or query.
    void SetCenter(const glm::vec3& center);
    /// The box's size in the object's local space (1 x 1 x 1 by default).
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);

    LocalBox localBox() const override { return LocalBox{_center, _size}; }

    /// Authored fields: `center`, `size`, `isTrigger`.
    void Reflect(Fields& fields) override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

}  // namespace Platform
