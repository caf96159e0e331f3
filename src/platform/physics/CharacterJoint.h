#pragma once

#include <glm/glm.hpp>

#include "platform/physics/Joint.h"

namespace Platform {

/// A ball-and-socket joint with twist and swing limits, for shoulders, hips, the neck and the spine of a
/// ragdoll. The bodies keep the anchor point in common; this body may twist about `axis` between
/// `lowTwistLimit` and `highTwistLimit` and swing it away from its rest direction by up to `swing1Limit`
/// about `swingAxis` and up to `swing2Limit` about the axis across both. Twist angles are
/// those of this body relative to the connected one, positive by the right-hand rule about `axis`. The
/// angles are read as Euler angles (twist, then the swings), each held on its own: a swing on the slant
/// may reach past either limit, and the smaller of the two swing limits is held short of 85 degrees.
/// Defaults: anchor at the origin, `axis` x, `swingAxis` y, twist -20..70, both swings 40. Authored:
/// `{"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, 0.2, 0],
///   "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20,
///   "swing1Limit": 30, "swing2Limit": 30}`.
class CharacterJoint final : public Joint {
public:
    PLATFORM_TYPE(CharacterJoint)

    /// The point the bodies share, in this object's local space.
    const glm::vec3& anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    /// The twist axis, in this object's local space.
    const glm::vec3& axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    /// The axis `swing1Limit` turns about, across `axis` (made square to it), in this object's local space.
    const glm::vec3& swingAxis() const { return _swingAxis; }
    void SetSwingAxis(const glm::vec3& axis);

    /// Twist range in degrees, each within -180..180, low at most high.
    float lowTwistLimit() const { return _lowTwistLimit; }
    float highTwistLimit() const { return _highTwistLimit; }
    /// Refused (with an error logged) unless -180 <= low <= high <= 180.
    void SetTwistLimits(float low, float high);
    /// Swing in degrees about `swingAxis` and about the axis across both, each within 0..180.
    float swing1Limit() const { return _swing1Limit; }
    float swing2Limit() const { return _swing2Limit; }
    /// Refused (with an error logged) unless both are within 0..180.
    void SetSwingLimits(float swing1, float swing2);

    /// Authored fields: `connectedBody`, `enableCollision`, `anchor`, `axis`, `swingAxis`, `lowTwistLimit`,
    /// `highTwistLimit`, `swing1Limit`, `swing2Limit`. Limits out of range are a `DataError` naming the
    /// field.
    void Reflect(Fields& fields) override;

protected:
    glm::vec3 localAnchor() const override { return _anchor; }
    glm::vec3 localAxis() const override { return _axis; }
    glm::vec3 localSecondaryAxis() const override { return _swingAxis; }

private:
    void Build(JointState& state) const override;
    void ApplyLimits(JointState& state) const override;

    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1, 0, 0};
    glm::vec3 _swingAxis{0, 1, 0};
    float _lowTwistLimit = -20.0f;
    float _highTwistLimit = 70.0f;
    float _swing1Limit = 40.0f;
    float _swing2Limit = 40.0f;
};

}  // namespace Platform
