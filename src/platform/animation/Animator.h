#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animation/AnimatorParameterType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

class AnimationCurve;
class AnimatorController;
struct AnimatorState;
struct AnimatorTransition;

class Transform;

/// Plays an `AnimatorController` on its object and the hierarchy below it. The `AnimatorSystem` advances
/// every enabled animator once per frame, after the tweens: the current state's clip time moves on by the
/// frame time times `speed`, the state's speed and its speed parameter; its curves are written to the
/// hierarchy; the clip's events that were passed fire, in time order (also across loop wraps); then the
/// first transition (those from "Any" first, then the current state's, in authored order) whose conditions
/// hold is taken, consuming the triggers it tested. A disabled animator (or one on an inactive object) keeps
/// its pose, state and parameters, and goes on from there when enabled again.
///
/// Crossfades (transition duration > 0) blend linearly from the pose at the moment of the transition to
/// the new state over the duration; the old state stops advancing and fires no more events. Active flags
/// switch at once.
///
/// Authored fields: `controller` (asset path), `speed`, `unscaledTime` (run on unscaled time, e.g. menus
/// while paused).
class Animator final : public Component {
public:
    PLATFORM_TYPE(Animator)

    Ref<AnimatorController> controller;
    float speed = 1.0f;
    bool unscaledTime = false;

    void Reflect(Fields& f) override;

    /// The id of a parameter name (FNV-1a, 32 bits), stable across runs: keep ids in constants.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (char ch : name) {
            hash ^= static_cast<std::uint8_t>(ch);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // Parameters. An unknown id or a parameter of another type is logged once per animator and ignored;
    // getters then give 0 / false.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value);
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const;
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value);
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition testing it is taken, or `ResetTrigger`.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name);
    bool HasParameter(int id) const;

    // States.
    bool IsInState(std::string_view name) const;
    /// The current state's name, or "" without a playable controller.
    std::string_view GetCurrentStateName() const;
    /// Time in the current state over its clip length (1 = one play through; grows past 1 while looping).
    float GetCurrentStateNormalizedTime() const;
    bool IsInTransition() const { return _fading; }
    /// Switches to a state at once, at `normalizedTime`; the pose follows with the next update. An unknown
    /// state is logged and ignored.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    /// Crossfades to a state over `duration` seconds.
    void CrossFade(std::string_view state, float duration);

    /// Finds the animated objects and fields again (after children were added, renamed or removed). Curves
    /// whose path or component does not exist are skipped.
    void Rebind();
    /// Runs one animator update of `deltaTime` seconds (the system calls this each frame); does nothing
    /// while the animator is not active and enabled.
    void Advance(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Parameter {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    enum class BindingKind { Position, Rotation, Scale, Active, Float, Color };
    struct Binding {
        BindingKind kind = BindingKind::Position;
        Ref<Transform> transform;
        Ref<Component> component;
        void* field = nullptr;  // inside `component`, valid while it lives
    };

    /// The controller when it can play, set up afresh whenever it was replaced. Getters call it too: the
    /// set-up is lazy but does not change what they observe.
    const AnimatorController* Controller();
    Animator& Self() const { return const_cast<Animator&>(*this); }
    Parameter* Lookup(int id, std::string_view name, AnimatorParameterType type, const char* operation);
    void Enter(int state, float normalizedTime, float fadeDuration);
    void Bind(const AnimatorController& c);
    int BindCurve(const AnimationCurve& curve);
    void WritePose(const AnimatorState& state);
    bool FireEvents(const AnimatorState& state, double from, double to, bool includeStart);
    bool StillRunning(const Ref<Animator>& self, std::uint64_t entry) const;
    void TakeTransition(const AnimatorController& c, double before, double after, bool fresh);
    bool ConditionsHold(const AnimatorTransition& t) const;
    static double LengthOf(const AnimatorState& state);
    float SpeedOf(const AnimatorState& state) const;
    static glm::vec4 Read(const Binding& binding);
    static void Write(const Binding& binding, const glm::vec4& value);

    ObjectHandle _controllerHandle;
    std::vector<Parameter> _parameters;
    std::vector<int> _reportedIds;  // unknown or mistyped ids, logged once
    std::vector<std::string> _reportedEvents;
    int _state = -1;
    double _stateTime = 0.0;     // seconds of clip time since entering the state, not wrapped
    bool _freshState = false;    // the next update includes time 0 of the state, for events at 0
    std::uint64_t _entries = 0;  // counts state entries, so a switch made by an event handler is noticed
    bool _fading = false;
    float _fadeDuration = 0.0f;
    float _fadeElapsed = 0.0f;
    std::vector<glm::vec4> _fadeFrom;  // per binding, the pose when the crossfade began
    std::vector<Binding> _bindings;
    std::vector<std::vector<int>> _stateBindings;  // per state, per curve: binding index or -1
    bool _bindingsDirty = true;
    bool _registered = false;
};

}  // namespace Platform
