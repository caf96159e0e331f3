#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/data/Fields.h"

namespace Platform {

/// One animated property of one object in the animated hierarchy, as keys over clip time. Authored as
/// `{"path": "Child/Grandchild", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}`.
/// `path` is relative to the animator's object ("" or absent: the object itself). Properties:
/// - `localPosition`, `localScale`: [x, y, z];
/// - `localRotation`: Euler degrees [x, y, z] (interpolated as angles, so a key of 360 spins a whole turn) or
///   quaternions [x, y, z, w] (interpolated the shortest way); one form per curve;
/// - `active`: true/false, the object's own active flag, held from one key to the next;
/// - `Type.field`: a reflected float (keys are numbers) or `Color` (keys are colours) field of the object's
///   first component of that type.
/// Between keys values are linear; before the first and after the last key they hold.
class AnimationCurve {
public:
    enum class Property { LocalPosition, LocalRotation, LocalScale, Active, Field };
    /// How the keys are stored: a vector in xyz, Euler degrees in xyz, a quaternion in xyzw, a flag or a
    /// float in x, a colour in rgba.
    enum class Keys { Vector, Euler, Quaternion, Flag, Float, Color };

    std::string path;
    std::string property;  // as authored
    Property target = Property::LocalPosition;
    Keys keys = Keys::Vector;
    std::string componentType;  // for fields
    std::string fieldName;      // for fields
    std::vector<float> times;   // non-decreasing; equal times make a jump
    std::vector<glm::vec4> values;

    /// The value at `time`. Rotations come back as a quaternion (x, y, z, w) whatever the key form.
    glm::vec4 Sample(float time) const;
    /// The time of the last key.
    float EndTime() const { return times.empty() ? 0.0f : times.back(); }
};

/// Reads a curve, checking the property, the key order and that every key's value has the property's form.
template <>
struct Codec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& v, ReadContext& c);
    static Json Write(const AnimationCurve& v);
};

}  // namespace Platform
