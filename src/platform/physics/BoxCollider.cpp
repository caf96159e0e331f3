/*
 * Setters that report a shape change only when the value really differs, and reflection of the
 * centre and size ahead of the base collider's fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/data/Fields.h"

namespace Platform {

void BoxCollider::SetCenter(const glm::vec3& center) {
    if (_center == center) return;
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    if (_size == size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider::Reflect(Fields& fields) {
    fields("center", _center)("size", _size);
    Collider::Reflect(fields);
}

}  // namespace Platform
