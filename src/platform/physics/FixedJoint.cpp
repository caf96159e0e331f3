/*
 * Ties the two bodies with a Bullet fixed constraint and sets the same error correction on all six
 * axes.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/JointState.h"

namespace Platform {

void FixedJoint::Build(JointState& s) const {
    s.constraint = std::make_unique<btFixedConstraint>(*s.bodyA, *s.bodyB, s.frameInA, s.frameInB);
    for (int axis = 0; axis < 6; ++axis) s.constraint->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
}

}  // namespace Platform
