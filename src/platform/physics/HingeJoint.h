#pragma once

#include <glm/glm.hpp>

#include "platform/data/Fields.h"
#include "platform/physics/Joint.h"

namespace Platform {

/// A hinge's angle range in degrees: -180 <= `min` <= `max` <= 180.
struct JointLimits {
    float min = -90.0f;
    float max = 90.0f;

    void Reflect(Fields& fields) { fields("min", min)("max", max); }
    bool Valid() const { return -180.0f <= min && min <= max && max <= 180.0f; }
};

/// Read as `{"min": -120, "max": 0}`; a range out of order or beyond +-180 is a `DataError` naming the field.
template <>
struct Codec<JointLimits> {
    static void Read(const Json& j, JointLimits& v, ReadContext& c);
    static Json Write(const JointLimits& v) { return WriteFields(const_cast<JointLimits&>(v)); }
};

/// A hinge, for knees and elbows: the bodies keep the anchor point and the hinge axis in common and turn
/// freely about it, or within `limits` when `useLimits` is set. The angle is that of this body relative to
/// the connected one, positive by the right-hand rule about `axis`, zero at the pose the joint took hold in.
/// Defaults: anchor at the origin, `axis` x, no limits (-90..90 once `useLimits` is set). Authored:
/// `{"type": "HingeJoint", "connectedBody": "#upperLeg/Rigidbody", "anchor": [0, 0.2, 0],
///   "axis": [1, 0, 0], "useLimits": true, "limits": {"min": 0, "max": 120}}`.
class HingeJoint final : public Joint {
public:
    PLATFORM_TYPE(HingeJoint)

    /// The point on the hinge axis, in this object's local space.
    const glm::vec3& anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    /// The hinge axis, in this object's local space.
    const glm::vec3& axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    /// Whether `limits` bound the angle (false: the hinge turns freely).
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool value);
    const JointLimits& limits() const { return _limits; }
    /// Refused (with an error logged) unless -180 <= min <= max <= 180.
    void SetLimits(const JointLimits& limits);

    /// Authored fields: `connectedBody`, `enableCollision`, `anchor`, `axis`, `useLimits`, `limits`.
    void Reflect(Fields& fields) override;

protected:
    glm::vec3 localAnchor() const override { return _anchor; }
    glm::vec3 localAxis() const override { return _axis; }

private:
    void Build(JointState& state) const override;
    void ApplyLimits(JointState& state) const override;

    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1, 0, 0};
    bool _useLimits = false;
    JointLimits _limits;
};

}  // namespace Platform
