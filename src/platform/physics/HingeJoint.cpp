/*
 * Reads, edits and builds a joint that turns about one axis, with an optional angle range. A new
 * anchor or axis makes the joint take hold again, while new limits go into the held constraint
 * through ApplyLimits. Build calls ApplyLimits too, so a fresh constraint starts with the current
 * limits. Angles stay in degrees until they are handed to Bullet.
 */
#include "platform/physics/HingeJoint.h"

#include <glm/gtc/constants.hpp>

#include "platform/loop/Log.h"
#include "platform/physics/JointState.h"

namespace Platform {

void Codec<JointLimits>::Read(const Json& j, JointLimits& v, ReadContext& c) {
    ReadFields(j, v, c);
    auto fail = [&](const char* field, const std::string& problem) {
        c.path = JoinPath(c.path, field);
        c.Fail(problem);
    };
    // The range test is negated so that NaN, for which every comparison is false, fails too.
    if (!(-180.0f <= v.min && v.min <= 180.0f))
        fail("min", fmt::format("min is {}; it must be within -180..180 degrees", v.min));
    if (!(-180.0f <= v.max && v.max <= 180.0f))
        fail("max", fmt::format("max is {}; it must be within -180..180 degrees", v.max));
    if (v.min > v.max) {
        // Blames the field that was written: {"max": -120} alone leaves min at its default -90, so
        // the error names max.
        const bool maxRead = j.contains("max") && !j.contains("min");
        fail(maxRead ? "max" : "min", fmt::format("min ({}) is above max ({})", v.min, v.max));
    }
}

void HingeJoint::SetAnchor(const glm::vec3& anchor) {
    _anchor = anchor;
    FrameChanged();
}

void HingeJoint::SetAxis(const glm::vec3& axis) {
    _axis = axis;
    FrameChanged();
}

void HingeJoint::SetUseLimits(bool value) {
    if (_useLimits == value) return;
    _useLimits = value;
    LimitsChanged();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
    if (!limits.Valid()) {
        Log::Error("HingeJoint on '{}': limits {}..{} refused (need -180 <= min <= max <= 180)",
                   gameObject().name(), limits.min, limits.max);
        return;
    }
    _limits = limits;
    LimitsChanged();
}

void HingeJoint::Reflect(Fields& fields) {
    Joint::Reflect(fields);
    fields("anchor", _anchor)("axis", _axis)("useLimits", _useLimits)("limits", _limits);
}

void HingeJoint::Build(JointState& s) const {
    // Bullet turns a hinge about its frames' z: the joint frame's axes are taken round one place.
    btMatrix3x3 cycle(0, 0, 1, 1, 0, 0, 0, 1, 0);
    // The matrix's columns send the hinge's z to the joint frame's x, its x to y and its y to z.
    const btTransform toHinge(cycle);
    s.constraint = std::make_unique<btHingeConstraint>(*s.bodyA, *s.bodyB, s.frameInA * toHinge,
                                                       s.frameInB * toHinge, false);
    s.constraint->setParam(BT_CONSTRAINT_ERP, kJointErp, -1);
    ApplyLimits(s);
}

void HingeJoint::ApplyLimits(JointState& s) const {
    // The cast holds because Build made this constraint; callers must make sure there is one.
    auto& hinge = static_cast<btHingeConstraint&>(*s.constraint);
    const float radians = glm::pi<float>() / 180.0f;
    // Bullet reads a low above the high as no limit.
    if (_useLimits) {
        hinge.setLimit(_limits.min * radians, _limits.max * radians);
    } else {
        hinge.setLimit(1.0f, -1.0f);
    }
}

}  // namespace Platform
