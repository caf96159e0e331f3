/*
 * Reads animation curves from JSON, writes them back and samples them at a time. The property text
 * picks the target, the target and the first key pick the key form, and that form decides how each
 * value is packed into a four-component vector. Sample and Write unpack by the same form, so a new
 * form needs a case in each of them. Times and values are parallel arrays, filled together one key
 * at a time.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Transform.h"

namespace Platform {

namespace {

glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The glm constructor takes w first, while the stored vector keeps it last, as the JSON does.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// Reads a member under its own JSON path, so errors point at it.
template <class F>
void AtMember(ReadContext& c, std::string_view member, F&& read) {
    // The path is shared by nested reads, so it is put back afterwards for the next member to
    // start from the same base.
    const std::string base = c.path;
    c.path = JoinPath(base, member);
    read();
    c.path = base;
}

void CheckMembers(const Json& j, ReadContext& c, std::initializer_list<std::string_view> allowed) {
    // Outside strict mode unknown fields are ignored.
    if (!c.strict) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        AtMember(c, it.key(), [&] { c.Fail("unknown field '" + it.key() + "'"); });
    }
}

void ReadProperty(const std::string& text, AnimationCurve& v, ReadContext& c) {
    using P = AnimationCurve::Property;
    // The text is kept as authored because Write puts it out again.
    v.property = text;
    if (text == "localPosition") {
        v.target = P::LocalPosition;
    } else if (text == "localRotation") {
        v.target = P::LocalRotation;
    } else if (text == "localScale") {
        v.target = P::LocalScale;
    } else if (text == "active") {
        // Exactly one dot with text on both sides: "Door.speed" gives component "Door" and field
        // "speed", while ".speed", "Door." and "A.b.c" are refused.
        v.target = P::Active;
    } else if (const auto dot = text.find('.'); dot != std::string::npos && dot > 0 &&
                                                dot + 1 < text.size() &&
                                                text.find('.', dot + 1) == std::string::npos) {
        v.target = P::Field;
        v.componentType = text.substr(0, dot);
        v.fieldName = text.substr(dot + 1);
    } else {
        c.Fail("unknown property '" + text +
               "'; expected localPosition, localRotation, localScale, active or Component.field");
    }
}

AnimationCurve::Keys KeyForm(const AnimationCurve& v, const Json& value, ReadContext& c) {
    using P = AnimationCurve::Property;
    using K = AnimationCurve::Keys;
    switch (v.target) {
        case P::LocalPosition:
        case P::LocalScale:
            return K::Vector;
        case P::LocalRotation:
            if (value.is_array() && value.size() == 3) return K::Euler;
            if (value.is_array() && value.size() == 4) return K::Quaternion;
            // Fail must not return here, or control would run on into the Flag case.
            c.Fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        case P::Active:
            return K::Flag;
        case P::Field:
            // The field's real type is not looked up; the shape of the value decides, and anything
            // but a number is read as a colour.
            return value.is_number() ? K::Float : K::Color;
    }
    return K::Vector;
}

glm::vec4 ReadValue(AnimationCurve::Keys form, const Json& value, ReadContext& c) {
    using K = AnimationCurve::Keys;
    switch (form) {
        case K::Vector:
        case K::Euler: {
            glm::vec3 v;
            Codec<glm::vec3>::Read(value, v, c);
            return glm::vec4(v, 0.0f);
        }
        case K::Quaternion: {
            glm::vec4 q;
            Codec<glm::vec4>::Read(value, q, c);
            // A zero quaternion has no direction, and normalising it would divide by zero.
            if (glm::length(q) <= 0.0f) c.Fail("a quaternion key must not be zero");
            // Sampling needs unit length, so a key of [0, 0, 0, 2] is stored, and later written,
            // as [0, 0, 0, 1].
            return glm::normalize(q);
        }
        case K::Flag: {
            bool b = false;
            Codec<bool>::Read(value, b, c);
            // Flags and floats fill all four components; Write reads back just x.
            return glm::vec4(b ? 1.0f : 0.0f);
        }
        case K::Float: {
            float f = 0.0f;
            Codec<float>::Read(value, f, c);
            return glm::vec4(f);
        }
        case K::Color: {
            Color color;
            Codec<Color>::Read(value, color, c);
            return {color.r, color.g, color.b, color.a};
        }
    }
    return {};
}

}  // namespace

glm::vec4 AnimationCurve::Sample(float time) const {
    if (values.empty()) return {};
    // Index of the first key later than the time. With keys at 0 and 2, time 0.5 gives hi = 1 and
    // a blend of 0.25. When two keys share a time, the search passes both, so the value jumps to
    // the second one there and the division below never has a zero span.
    std::size_t hi =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    glm::vec4 value;
    if (hi == 0) {
        // Before the first key its value holds, just as the last one holds after the end.
        value = values.front();
    } else if (hi == times.size() || keys == Keys::Flag) {
        // A flag has no in-between, so it keeps the value of the latest key reached.
        value = values[hi - 1];
    } else {
        const std::size_t lo = hi - 1;
        const float u = (time - times[lo]) / (times[hi] - times[lo]);
        if (keys == Keys::Quaternion) {
            const glm::quat a = ToQuat(values[lo]);
            glm::quat b = ToQuat(values[hi]);
            // q and -q are the same rotation; matching the signs makes the blend take the shorter
            // way round.
            if (glm::dot(a, b) < 0.0f) b = -b;
            return FromQuat(glm::slerp(a, b, u));
        }
        value = glm::mix(values[lo], values[hi], u);
    }
    // Angles are blended first and converted last, so keys of 0 and 360 degrees make a full turn.
    // As quaternions those two would be the same rotation and nothing would move.
    if (keys == Keys::Euler) return FromQuat(QuaternionFromEuler(glm::vec3(value)));
    return value;
}

void Codec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected a curve object, found " + DescribeJsonType(j));
    CheckMembers(j, c, {"path", "property", "keys"});
    // Starts from a blank curve, so reading into a used one does not append to its old keys.
    v = AnimationCurve{};
    if (auto it = j.find("path"); it != j.end())
        AtMember(c, "path", [&] { Codec<std::string>::Read(*it, v.path, c); });
    auto property = j.find("property");
    // The reads below use the found member without another check, so they rely on Fail not
    // returning.
    if (property == j.end()) c.Fail("a curve needs a \"property\"");
    AtMember(c, "property", [&] {
        std::string text;
        Codec<std::string>::Read(*property, text, c);
        // Must come before the keys, whose form depends on the target set here.
        ReadProperty(text, v, c);
    });
    auto keys = j.find("keys");
    if (keys == j.end()) c.Fail("a curve needs \"keys\"");
    AtMember(c, "keys", [&] {
        if (!keys->is_array() || keys->empty()) c.Fail("expected a non-empty array of keys");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            AtMember(c, std::to_string(i), [&] {
                const Json& key = (*keys)[i];
                if (!key.is_object()) c.Fail("expected a key {\"time\": t, \"value\": v}");
                CheckMembers(key, c, {"time", "value"});
                if (!key.contains("time") || !key.contains("value"))
                    c.Fail("a key needs a \"time\" and a \"value\"");
                float time = 0.0f;
                AtMember(c, "time", [&] {
                    Codec<float>::Read(key["time"], time, c);
                    // Written as a negation so that NaN is refused too.
                    if (!(time >= 0.0f)) c.Fail("key times must be 0 or more");
                    // Equal times pass, which is how a curve makes a sudden step; going backwards
                    // would break the binary search in Sample.
                    if (!v.times.empty() && time < v.times.back()) c.Fail("keys must be in time order");
                });
                AtMember(c, "value", [&] {
                    const AnimationCurve::Keys form = KeyForm(v, key["value"], c);
                    // The first key fixes the form for the whole curve, since Sample blends
                    // neighbours without converting them. A rotation curve cannot mix Euler and
                    // quaternion keys.
                    if (i == 0) {
                        v.keys = form;
                    } else if (form != v.keys) {
                        c.Fail("every key of a curve must have the same form as the first");
                    }
                    v.values.push_back(ReadValue(form, key["value"], c));
                });
                v.times.push_back(time);
            });
        }
    });
}

Json Codec<AnimationCurve>::Write(const AnimationCurve& v) {
    Json out = Json::object();
    out["path"] = v.path;
    out["property"] = v.property;
    Json keys = Json::array();
    for (std::size_t i = 0; i < v.times.size(); ++i) {
        const glm::vec4& value = v.values[i];
        Json written;
        // Writes the shape that KeyForm recognises, so three numbers come back as Euler degrees
        // and four as a quaternion.
        switch (v.keys) {
            case AnimationCurve::Keys::Vector:
            case AnimationCurve::Keys::Euler:
                written = Json::array({value.x, value.y, value.z});
                break;
            case AnimationCurve::Keys::Quaternion:
            case AnimationCurve::Keys::Color:
                written = Json::array({value.x, value.y, value.z, value.w});
                break;
            case AnimationCurve::Keys::Flag:
                written = value.x != 0.0f;
                break;
            case AnimationCurve::Keys::Float:
                written = value.x;
                break;
        }
        keys.push_back(Json{{"time", v.times[i]}, {"value", written}});
    }
    out["keys"] = std::move(keys);
    return out;
}

}  // namespace Platform
