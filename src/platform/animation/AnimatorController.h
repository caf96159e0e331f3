#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorParameterType.h"
#include "platform/data/Asset.h"
#include "platform/data/Fields.h"
#include "platform/scene/Ref.h"

namespace Platform {

template <>
struct Codec<AnimatorParameterType> {
    static void Read(const Json& j, AnimatorParameterType& v, ReadContext& c);
    static Json Write(const AnimatorParameterType& v);
};
template <>
struct Codec<AnimatorConditionMode> {
    static void Read(const Json& j, AnimatorConditionMode& v, ReadContext& c);
    static Json Write(const AnimatorConditionMode& v);
};

/// `{"name": "Speed", "type": "float", "default": 1}`; the default is a number for floats and ints and
/// true/false for bools (triggers start unset).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    int hash = 0;  // Animator::StringToHash(name), set when the controller is resolved

    void Reflect(Fields& f) { f("name", name)("type", type); }
};
template <>
struct Codec<AnimatorParameter> {
    static void Read(const Json& j, AnimatorParameter& v, ReadContext& c);
    static Json Write(const AnimatorParameter& v);
};

/// A state's clip: a clip asset path, or the clip itself inline.
struct AnimationClipReference {
    Ref<AnimationClip> asset;
    std::shared_ptr<AnimationClip> embedded;

    /// The clip, or null for a state without one.
    AnimationClip* Get() const { return embedded ? embedded.get() : asset.Get(); }
};
template <>
struct Codec<AnimationClipReference> {
    static void Read(const Json& j, AnimationClipReference& v, ReadContext& c);
    static Json Write(const AnimationClipReference& v);
};

/// `{"name": "Run", "clip": "animation/Run.json" or {...}, "speed": 1, "speedParameter": "RunSpeed",
/// "loop": true}`. The play rate is `speed`, times the float parameter `speedParameter` when given; `loop`,
/// when given, overrides the clip's own setting.
struct AnimatorState {
    std::string name;
    AnimationClipReference clip;
    float speed = 1.0f;
    std::string speedParameter;
    bool loop = false;
    bool loopAuthored = false;
    int speedParameterIndex = -1;  // resolved

    void Reflect(Fields& f) {
        f("name", name)("clip", clip)("speed", speed)("speedParameter", speedParameter);
    }
    bool Loops() const;
};
template <>
struct Codec<AnimatorState> {
    static void Read(const Json& j, AnimatorState& v, ReadContext& c);
    static Json Write(const AnimatorState& v);
};

/// `{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}`.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    int parameterIndex = -1;  // resolved

    void Reflect(Fields& f) { f("parameter", parameter)("mode", mode)("threshold", threshold); }
};

/// `{"from": "Idle" or "Any", "to": "Run", "conditions": [...], "hasExitTime": false, "exitTime": 1,
/// "duration": 0, "canTransitionToSelf": false}`. Every condition must hold; with `hasExitTime` the source
/// state must also have reached `exitTime` (normalized: 1 is the clip's end; below 1 on a looping state it
/// is met once per loop). `duration` is a crossfade in seconds. `canTransitionToSelf` lets an "Any"
/// transition restart the state it leads to.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    bool canTransitionToSelf = false;
    int fromIndex = -1;  // resolved; -1 for "Any"
    int toIndex = -1;    // resolved

    void Reflect(Fields& f) {
        f("from", from)("to", to)("conditions", conditions)("hasExitTime", hasExitTime)("exitTime", exitTime)(
            "duration", duration)("canTransitionToSelf", canTransitionToSelf);
    }
};

/// A state machine for `Animator`s: parameters, states playing clips, and transitions between them on
/// parameter conditions. One layer. Authored as
/// `{"parameters": [...], "states": [...], "defaultState": "Idle", "transitions": [...]}`; without a
/// `defaultState` the first state is the default. Names are checked when it loads: an unknown state or
/// parameter, or a condition that does not fit its parameter's type, is a `DataError` naming the file and the
/// JSON path.
class AnimatorController final : public Asset {
public:
    PLATFORM_TYPE(AnimatorController)

    /// The source state name of transitions from every state.
    static constexpr std::string_view kAnyState = "Any";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;

    void Reflect(Fields& f) override {
        f("parameters", parameters)("states", states)("defaultState", defaultState)("transitions",
                                                                                    transitions);
    }
    void OnLoaded() override;

    /// Checks the names and resolves them to indices; a problem is a `DataError` in `file`. Loading does
    /// this; call it yourself for a controller built in code.
    void Resolve(const std::string& file);
    /// Resolved without problems, so animators may play it.
    bool IsReady() const { return _ready; }

    int defaultStateIndex() const { return _defaultState; }
    /// The state's index, or -1.
    int FindState(std::string_view name) const;
    /// The index of the parameter with this name hash, or -1.
    int FindParameter(int hash) const;

private:
    bool _ready = false;
    int _defaultState = -1;
};

}  // namespace Platform
