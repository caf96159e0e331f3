#pragma once

#include <string>

#include "platform/data/Fields.h"

namespace Platform {

/// A call authored on a clip: at `time` seconds into the clip the animator calls the operation named
/// `function` on the components of its object (see `AnimationEvents`). Authored as
/// `{"time": 0.4, "function": "Footstep", "float": 0, "int": 0, "string": ""}`; the three values are
/// optional.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;

    void Reflect(Fields& f) {
        f("time", time)("function", function)("float", floatParameter)("int", intParameter)("string",
                                                                                            stringParameter);
    }
};

/// Checks the event as it is read: a non-empty function and a time of at least 0.
template <>
struct Codec<AnimationEvent> {
    static void Read(const Json& j, AnimationEvent& v, ReadContext& c);
    static Json Write(const AnimationEvent& v) { return WriteFields(const_cast<AnimationEvent&>(v)); }
};

}  // namespace Platform
