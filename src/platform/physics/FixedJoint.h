#pragma once

#include "platform/physics/Joint.h"

namespace Platform {

/// Holds this body where it sits relative to the connected body (or the world): neither moves nor turns
/// against the other. Authored: `{"type": "FixedJoint", "connectedBody": "#torso/Rigidbody"}`.
class FixedJoint final : public Joint {
public:
    PLATFORM_TYPE(FixedJoint)

    /// Authored fields: `connectedBody`, `enableCollision`.
    void Reflect(Fields& fields) override { Joint::Reflect(fields); }

private:
    void Build(JointState& state) const override;
};

}  // namespace Platform
