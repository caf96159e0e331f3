/*
 * Turns controller JSON into a state machine that animators can play, and back into JSON. The work
 * has two stages: the codecs decode enums, parameters, clips and states one value at a time, then
 * OnLoaded calls Resolve, which checks names across the lists and stores them as hashes and
 * indices. The ready flag is set only when Resolve gets to its end. The stored indices are
 * positions in the vectors, so code that renames, reorders or removes entries afterwards must call
 * Resolve again.
 */
#include "platform/animation/AnimatorController.h"

#include <array>

#include "platform/animation/Animator.h"
#include "platform/data/AssetDatabase.h"
#include "platform/loop/Engine.h"

namespace Platform {

namespace {

// Reading and writing share this table, so changing a name here changes both what is accepted and
// what is saved. Matching is exact, including case.
constexpr std::array<std::pair<AnimatorParameterType, std::string_view>, 4> kParameterTypes{{
    {AnimatorParameterType::Float, "float"},
    {AnimatorParameterType::Int, "int"},
    {AnimatorParameterType::Bool, "bool"},
    {AnimatorParameterType::Trigger, "trigger"},
}};

constexpr std::array<std::pair<AnimatorConditionMode, std::string_view>, 6> kModes{{
    {AnimatorConditionMode::If, "If"},
    {AnimatorConditionMode::IfNot, "IfNot"},
    {AnimatorConditionMode::Greater, "Greater"},
    {AnimatorConditionMode::Less, "Less"},
    {AnimatorConditionMode::Equals, "Equals"},
    {AnimatorConditionMode::NotEqual, "NotEqual"},
}};

// Returns at the first exact match. The names passed on the way are collected for the failure
// message, for example: expected a parameter type (float, int, bool, trigger), found "double". A
// value that is not a string matches nothing and ends in the same message, with `v` left as it
// was.
template <class E, std::size_t N>
void ReadName(const Json& j, E& v, ReadContext& c, const std::array<std::pair<E, std::string_view>, N>& names,
              std::string_view what) {
    std::string list;
    for (const auto& [value, name] : names) {
        if (j.is_string() && j.get<std::string>() == name) {
            v = value;
            return;
        }
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    c.Fail("expected " + std::string(what) + " (" + list + "), found " + j.dump());
}

template <class E, std::size_t N>
Json WriteName(const E& v, const std::array<std::pair<E, std::string_view>, N>& names) {
    for (const auto& [value, name] : names) {
        if (value == v) return std::string(name);
    }
    return nullptr;
}

// A trigger can only be tested with If, and the four comparisons take numbers only. Resolve uses
// this to reject a pairing such as Greater on a bool while loading, before an animator evaluates
// it.
bool Compatible(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (mode) {
        case M::If:
            return type == T::Bool || type == T::Trigger;
        case M::IfNot:
            return type == T::Bool;
        case M::Greater:
        case M::Less:
        case M::Equals:
        case M::NotEqual:
            return type == T::Float || type == T::Int;
    }
    return false;
}

// Builds the JSON path that a DataError points to: At("states", 2) gives "/states/2", and a member
// name is appended when there is one.
std::string At(std::string_view list, std::size_t index, std::string_view member = {}) {
    std::string path = "/" + std::string(list) + "/" + std::to_string(index);
    return member.empty() ? path : JoinPath(path, member);
}

}  // namespace

void Codec<AnimatorParameterType>::Read(const Json& j, AnimatorParameterType& v, ReadContext& c) {
    ReadName(j, v, c, kParameterTypes, "a parameter type");
}
Json Codec<AnimatorParameterType>::Write(const AnimatorParameterType& v) {
    return WriteName(v, kParameterTypes);
}

void Codec<AnimatorConditionMode>::Read(const Json& j, AnimatorConditionMode& v, ReadContext& c) {
    ReadName(j, v, c, kModes, "a condition mode");
}
Json Codec<AnimatorConditionMode>::Write(const AnimatorConditionMode& v) {
    return WriteName(v, kModes);
}

void Codec<AnimatorParameter>::Read(const Json& j, AnimatorParameter& v, ReadContext& c) {
    // The type decides how the default is decoded, so the reflected fields are read first and
    // `default` is left to the switch below. With type "int" and default 3, only `defaultInt` is
    // set. Without the key, all three defaults keep their values.
    ReadFields(j, v, c, {"default"});
    auto it = j.find("default");
    if (it == j.end()) return;
    const std::string base = c.path;
    // While the default is read, the context's path names that member, so a problem is located
    // there. The outer path is put back after the switch for whatever is read next.
    c.path = JoinPath(base, "default");
    switch (v.type) {
        case AnimatorParameterType::Float:
            Codec<float>::Read(*it, v.defaultFloat, c);
            break;
        case AnimatorParameterType::Int:
            Codec<int>::Read(*it, v.defaultInt, c);
            break;
        case AnimatorParameterType::Bool:
            Codec<bool>::Read(*it, v.defaultBool, c);
            break;
        case AnimatorParameterType::Trigger:
            c.Fail("triggers have no default; they start unset");
    }
    c.path = base;
}

Json Codec<AnimatorParameter>::Write(const AnimatorParameter& v) {
    // The cast is needed because Reflect serves both reading and writing and so is not const. The
    // default is added by hand, and only the one that fits the type; a trigger gets none, because
    // Read rejects it.
    Json out = WriteFields(const_cast<AnimatorParameter&>(v));
    switch (v.type) {
        case AnimatorParameterType::Float:
            out["default"] = v.defaultFloat;
            break;
        case AnimatorParameterType::Int:
            out["default"] = v.defaultInt;
            break;
        case AnimatorParameterType::Bool:
            out["default"] = v.defaultBool;
            break;
        case AnimatorParameterType::Trigger:
            break;
    }
    return out;
}

void Codec<AnimationClipReference>::Read(const Json& j, AnimationClipReference& v, ReadContext& c) {
    // Clears both members first, so reading over an old value cannot leave an embedded clip
    // behind. Get prefers the embedded clip and would hide a newly read asset. A JSON null
    // therefore means a state without a clip.
    v = AnimationClipReference{};
    if (j.is_null()) return;
    if (j.is_string()) {
        const std::string path = j.get<std::string>();
        // The pointer is used right after this test, so the code counts on Fail not returning.
        if (!c.assets) c.Fail("clip assets cannot be read here");
        AnimationClip* clip = c.assets->Load<AnimationClip>(path);
        if (!clip) c.Fail("no clip at '" + path + "'");
        v.asset = clip;
        return;
    }
    if (!j.is_object()) c.Fail("expected a clip path or an inline clip object, found " + DescribeJsonType(j));
    // An inline clip does not come through the asset database, so it is prepared here, once its
    // fields are filled in. Copies of the state share this one clip through the shared pointer.
    auto clip = std::make_shared<AnimationClip>();
    ReadFields(j, *clip, c);
    clip->Prepare();
    v.embedded = std::move(clip);
}

Json Codec<AnimationClipReference>::Write(const AnimationClipReference& v) {
    // Same precedence as Get: an embedded clip is written out in full, an asset only as its path.
    if (v.embedded) return WriteFields(*v.embedded);
    if (v.asset) return v.asset->assetPath();
    return nullptr;
}

// `loop` counts only when the state's JSON had the key. This is how an explicit false can stop a
// looping clip, while a missing key leaves the choice to the clip. A state with neither the key
// nor a clip does not loop.
bool AnimatorState::Loops() const {
    if (loopAuthored) return loop;
    const AnimationClip* c = clip.Get();
    return c && c->loop;
}

void Codec<AnimatorState>::Read(const Json& j, AnimatorState& v, ReadContext& c) {
    ReadFields(j, v, c, {"loop"});
    auto it = j.find("loop");
    // Presence is recorded apart from the value, so Write can leave the key out again and the
    // clip's own setting stays in force after a round trip.
    v.loopAuthored = it != j.end();
    if (!v.loopAuthored) return;
    const std::string base = c.path;
    c.path = JoinPath(base, "loop");
    Codec<bool>::Read(*it, v.loop, c);
    c.path = base;
}

Json Codec<AnimatorState>::Write(const AnimatorState& v) {
    Json out = WriteFields(const_cast<AnimatorState&>(v));
    if (v.loopAuthored) out["loop"] = v.loop;
    return out;
}

void AnimatorController::OnLoaded() {
    // The path serves only to name the file in errors; without a running engine the asset path has
    // to do.
    const std::string file =
        Engine::HasCurrent() ? Engine::Current().assets().FullPath(assetPath()).string() : assetPath();
    Resolve(file);
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Looks up by hash, the form in which animators pass parameter ids. The first match wins, which is
// unambiguous only because Resolve refuses equal hashes.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
}

void AnimatorController::Resolve(const std::string& file) {
    // Cleared first, so a controller that resolved once but now throws halfway is no longer
    // playable with partly updated indices.
    _ready = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        AnimatorParameter& p = parameters[i];
        if (p.name.empty()) throw DataError(file, At("parameters", i, "name"), "a parameter needs a name");
        p.hash = Animator::StringToHash(p.name);
        for (std::size_t k = 0; k < i; ++k) {
            // Comparing hashes catches repeated names and also two different names with the same
            // hash. In both cases FindParameter could never reach the second one.
            if (parameters[k].hash == p.hash)
                throw DataError(file, At("parameters", i, "name"),
                                parameters[k].name == p.name ? "duplicate parameter '" + p.name + "'"
                                                             : "parameter '" + p.name + "' hashes like '" +
                                                                   parameters[k].name + "'; rename one");
        }
    }
    auto parameterIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == name) return static_cast<int>(i);
        }
        return -1;
    };

    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        if (s.name.empty()) throw DataError(file, At("states", i, "name"), "a state needs a name");
        if (s.name == kAnyState)
            throw DataError(file, At("states", i, "name"),
                            "'Any' names every state in transitions; rename the state");
        // FindState returns the first match, so a different index means an earlier state has this
        // name. With Idle, Run, Idle, the check at index 2 gets 0 and throws.
        if (FindState(s.name) != static_cast<int>(i))
            throw DataError(file, At("states", i, "name"), "duplicate state '" + s.name + "'");
        // Reset because Resolve can run again after the speed parameter was removed; -1 means that
        // none is used.
        s.speedParameterIndex = -1;
        if (s.speedParameter.empty()) continue;
        s.speedParameterIndex = parameterIndex(s.speedParameter);
        if (s.speedParameterIndex < 0)
            throw DataError(file, At("states", i, "speedParameter"),
                            "unknown parameter '" + s.speedParameter + "'");
        if (parameters[static_cast<std::size_t>(s.speedParameterIndex)].type != AnimatorParameterType::Float)
            throw DataError(file, At("states", i, "speedParameter"),
                            "speed parameter '" + s.speedParameter + "' must be a float");
    }

    // An empty controller is valid and has default state -1.
    _defaultState = states.empty() ? -1 : 0;
    if (!defaultState.empty()) {
        _defaultState = FindState(defaultState);
        if (_defaultState < 0) throw DataError(file, "/defaultState", "unknown state '" + defaultState + "'");
    }

    for (std::size_t i = 0; i < transitions.size(); ++i) {
        AnimatorTransition& t = transitions[i];
        // "Any" is handled before the lookup, because its index of -1 is also what FindState
        // returns for an unknown name. As a target, "Any" fails below, since no state may have
        // that name.
        if (t.from == kAnyState) {
            t.fromIndex = -1;
        } else if ((t.fromIndex = FindState(t.from)) < 0) {
            throw DataError(file, At("transitions", i, "from"), "unknown state '" + t.from + "'");
        }
        if ((t.toIndex = FindState(t.to)) < 0)
            throw DataError(file, At("transitions", i, "to"), "unknown state '" + t.to + "'");
        // Written as a negated comparison so that NaN is rejected too; `duration < 0` would let it
        // through. The exit time is tested the same way, even when `hasExitTime` is off.
        if (!(t.duration >= 0.0f))
            throw DataError(file, At("transitions", i, "duration"), "a crossfade duration must be 0 or more");
        if (!(t.exitTime >= 0.0f))
            throw DataError(file, At("transitions", i, "exitTime"), "an exit time must be 0 or more");
        if (t.conditions.empty() && !t.hasExitTime)
            throw DataError(file, At("transitions", i),
                            "a transition needs conditions or an exit time, or it would fire every frame");
        const std::string transitionPath = At("transitions", i);
        for (std::size_t k = 0; k < t.conditions.size(); ++k) {
            AnimatorCondition& condition = t.conditions[k];
            const std::string conditionPath =
                JoinPath(JoinPath(transitionPath, "conditions"), std::to_string(k));
            condition.parameterIndex = parameterIndex(condition.parameter);
            if (condition.parameterIndex < 0)
                throw DataError(file, JoinPath(conditionPath, "parameter"),
                                "unknown parameter '" + condition.parameter + "'");
            const AnimatorParameter& p = parameters[static_cast<std::size_t>(condition.parameterIndex)];
            if (!Compatible(condition.mode, p.type))
                throw DataError(file, JoinPath(conditionPath, "mode"),
                                "mode " +
                                    Codec<AnimatorConditionMode>::Write(condition.mode).get<std::string>() +
                                    " does not apply to " +
                                    Codec<AnimatorParameterType>::Write(p.type).get<std::string>() +
                                    " parameter '" + p.name + "'");
        }
    }
    // Reached only when every check above has passed.
    _ready = true;
}

}  // namespace Platform
