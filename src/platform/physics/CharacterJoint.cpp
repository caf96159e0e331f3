/*
 * Holds a joint's twist and swing limits in degrees and turns them into a Bullet
 * six-degree-of-freedom constraint. Setters and reflection check the limits before they are used.
 * Build creates the constraint from frames already present in the joint state, then hands over to
 * ApplyLimits, which picks the rotation order and sets the bounds in radians.
 */
#include "platform/physics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/loop/Log.h"
#include "platform/physics/JointFields.h"
#include "platform/physics/JointState.h"

namespace Platform {

namespace {

bool ValidTwist(float low, float high) {
    // A NaN on either side makes a comparison false, so it is refused too. Equal bounds pass.
    return -180.0f <= low && low <= high && high <= 180.0f;
}

bool ValidSwing(float swing) {
    return 0.0f <= swing && swing <= 180.0f;
}

// Euler angles fold over at a right angle about the middle axis: the smaller swing stops short of it.
constexpr float kMaxMiddleSwing = 85.0f;

}  // namespace

void CharacterJoint::SetAnchor(const glm::vec3& anchor) {
    _anchor = anchor;
    FrameChanged();
}

void CharacterJoint::SetAxis(const glm::vec3& axis) {
    _axis = axis;
    FrameChanged();
}

void CharacterJoint::SetSwingAxis(const glm::vec3& axis) {
    _swingAxis = axis;
    FrameChanged();
}

// Takes both bounds at once, so going from -20..70 to 80..100 never passes through a reversed
// range. A refused pair leaves the old limits in place.
void CharacterJoint::SetTwistLimits(float low, float high) {
    if (!ValidTwist(low, high)) {
        Log::Error("CharacterJoint on '{}': twist limits {}..{} refused (need -180 <= low <= high <= 180)",
                   gameObject().name(), low, high);
        return;
    }
    _lowTwistLimit = low;
    _highTwistLimit = high;
    LimitsChanged();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    if (!ValidSwing(swing1) || !ValidSwing(swing2)) {
        Log::Error("CharacterJoint on '{}': swing limits {} and {} refused (need 0..180)",
                   gameObject().name(), swing1, swing2);
        return;
    }
    _swing1Limit = swing1;
    _swing2Limit = swing2;
    LimitsChanged();
}

void CharacterJoint::Reflect(Fields& fields) {
    Joint::Reflect(fields);
    ReadNote low, high, swing1, swing2;
    Noted<float> lowField{_lowTwistLimit, low}, highField{_highTwistLimit, high};
    Noted<float> swing1Field{_swing1Limit, swing1}, swing2Field{_swing2Limit, swing2};
    fields("anchor", _anchor)("axis", _axis)("swingAxis", _swingAxis)("lowTwistLimit", lowField)(
        "highTwistLimit", highField)("swing1Limit", swing1Field)("swing2Limit", swing2Field);
    // Checked once every field of this read is in, so a pair may move in one override.
    auto range = [](const ReadNote& note, const char* name, float value, float lowest, float highest) {
        // Negating the in-range test, rather than testing for outside, makes NaN fail as well.
        if (note.read && !(lowest <= value && value <= highest))
            note.Fail(
                fmt::format("{} is {}; it must be within {}..{} degrees", name, value, lowest, highest));
    };
    range(low, "lowTwistLimit", _lowTwistLimit, -180.0f, 180.0f);
    range(high, "highTwistLimit", _highTwistLimit, -180.0f, 180.0f);
    range(swing1, "swing1Limit", _swing1Limit, 0.0f, 180.0f);
    range(swing2, "swing2Limit", _swing2Limit, 0.0f, 180.0f);
    // The error goes to a field that this read supplied: an override setting only the low limit to
    // 80 over the default high of 70 fails on lowTwistLimit.
    if (_lowTwistLimit > _highTwistLimit) {
        if (low.read)
            low.Fail(fmt::format("lowTwistLimit ({}) is above highTwistLimit ({})", _lowTwistLimit,
                                 _highTwistLimit));
        if (high.read)
            high.Fail(fmt::format("highTwistLimit ({}) is below lowTwistLimit ({})", _highTwistLimit,
                                  _lowTwistLimit));
    }
}

void CharacterJoint::Build(JointState& s) const {
    s.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*s.bodyA, *s.bodyB, s.frameInA, s.frameInB);
    // Axes 0 to 2 are the linear ones, so this tunes how the shared anchor is pulled back
    // together, not the angular stops.
    for (int axis = 0; axis < 3; ++axis) s.constraint->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
    ApplyLimits(s);
}

void CharacterJoint::ApplyLimits(JointState& s) const {
    // The cast is unchecked: the constraint must already exist and be the type Build creates.
    auto& joint = static_cast<btGeneric6DofSpring2Constraint&>(*s.constraint);
    const float radians = glm::pi<float>() / 180.0f;
    // The angles are Euler angles, twist (x) first; the middle one must stay short of a right angle, so
    // the smaller swing takes the middle.
    const bool swing1Middle = _swing1Limit <= _swing2Limit;
    // The second letter of the order is the middle axis: y for swing1, z for swing2. Limits of 40
    // and 30 choose XZY with 30 in the middle; 90 and 120 choose XYZ, with swing1 cut to 85 and
    // swing2 left at 120.
    joint.setRotationOrder(swing1Middle ? RO_XYZ : RO_XZY);
    const float middle = std::min(std::min(_swing1Limit, _swing2Limit), kMaxMiddleSwing);
    const float swing1 = (swing1Middle ? middle : _swing1Limit) * radians;
    const float swing2 = (swing1Middle ? _swing2Limit : middle) * radians;
    joint.setAngularLowerLimit(btVector3(_lowTwistLimit * radians, -swing1, -swing2));
    joint.setAngularUpperLimit(btVector3(_highTwistLimit * radians, swing1, swing2));
    // The anchor is shared exactly.
    joint.setLinearLowerLimit(btVector3(0, 0, 0));
    // Equal bounds lock an axis in Bullet; a lower bound above the upper one would free it.
    joint.setLinearUpperLimit(btVector3(0, 0, 0));
}

}  // namespace Platform
