/*
 * Plays a controller's states on an object and writes the current clip's pose onto its hierarchy.
 * Each Advance moves the state time, writes the pose through bindings, fires the events passed and
 * then takes at most one transition, in that order. Controller() is the gate for parameter and
 * state calls: it resolves the controller and starts afresh when its handle has changed. States
 * are entered through Enter alone, which also raises _entries; by that number the update notices
 * that a hook or event handler has moved the animator on.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/AnimationEvents.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// Finds one reflected field by name.
class FieldFinder final : public Fields {
public:
    // The name is only viewed, so the string behind it must outlive the finder.
    explicit FieldFinder(std::string_view name) : _name(name) {}
    void Visit(std::string_view name, const FieldCodec& codec, void* value) override {
        // The first field with the name wins; later ones are passed over.
        if (_value || name != _name) return;
        _value = value;
        // Kept by address, because BindCurve identifies the field's type by comparing codec
        // addresses.
        _codec = &codec;
    }
    void* value() const { return _value; }
    const FieldCodec* codec() const { return _codec; }

private:
    std::string_view _name;
    void* _value = nullptr;
    const FieldCodec* _codec = nullptr;
};

glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The glm constructor takes w first, while the vector keeps it last.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// A huge step over a very short looping clip must not spin here for ever.
constexpr long long kMaxEventLoops = 1000;

}  // namespace

void Animator::Reflect(Fields& f) {
    f("controller", controller)("speed", speed)("unscaledTime", unscaledTime);
}

// Called for its side effects: with a ready controller, the parameters get their defaults and the
// default state is entered before the first update. Otherwise a later call does this.
void Animator::Awake() {
    Controller();
}

void Animator::OnEnable() {
    // Enabling again must not add the animator to the system twice. Advance checks for itself
    // whether the animator is enabled.
    if (_registered) return;
    _registered = true;
    Engine::Current().System<AnimatorSystem>().Add(*this);
}

// Controller and parameters ----------------------------------------------------------------------------

const AnimatorController* Animator::Controller() {
    // A controller that is not ready gives null and leaves the present state untouched, so callers
    // can simply try again later.
    const AnimatorController* c = controller.Get();
    if (!c || !c->IsReady()) return nullptr;
    if (c->Handle() == _controllerHandle) return c;
    // From here on everything tied to the previous controller is replaced. Parameters are copied
    // in the controller's order, so an index from FindParameter or a condition also indexes
    // _parameters.
    _controllerHandle = c->Handle();
    _parameters.clear();
    for (const AnimatorParameter& p : c->parameters)
        _parameters.push_back(Parameter{p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    _reportedIds.clear();
    _reportedEvents.clear();
    _bindingsDirty = true;
    _fading = false;
    // -1 means no state. It stays that way when the controller has no default state, and Advance
    // then does nothing until Play or CrossFade enters one.
    _state = -1;
    if (c->defaultStateIndex() >= 0) Enter(c->defaultStateIndex(), 0.0f, 0.0f);
    return c;
}

// Serves all the typed getters and setters. It gives null for a missing controller, an unknown id
// or a type mismatch; setters then do nothing and getters give 0 or false. The pointer leads into
// _parameters, so it must not be kept across a change of controller.
Animator::Parameter* Animator::Lookup(int id, std::string_view name, AnimatorParameterType type,
                                      const char* operation) {
    const AnimatorController* c = Controller();
    const int index = c ? c->FindParameter(id) : -1;
    Parameter* p = index >= 0 ? &_parameters[static_cast<std::size_t>(index)] : nullptr;
    if (p && p->type == type) return p;
    // Each failing id is logged once per controller, so a wrong call made every frame does not
    // flood the log. A later failure of the same id for another reason stays silent too.
    if (std::find(_reportedIds.begin(), _reportedIds.end(), id) == _reportedIds.end()) {
        _reportedIds.push_back(id);
        // The id overloads pass an empty name, so the message falls back to the number.
        const std::string what = name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'";
        Log::Error("Animator on '{}': {} {}: {}", gameObject().name(), operation, what,
                   !c  ? "no playable controller"
                   : p ? "the parameter has another type"
                       : "no such parameter");
    }
    return nullptr;
}

void Animator::SetFloat(int id, float value) {
    if (auto* p = Lookup(id, {}, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Lookup(StringToHash(name), name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(int id) const {
    // Even a getter may adopt a new controller and reset the parameters, which is why it needs the
    // non-const access of Self().
    auto* p = Self().Lookup(id, {}, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = Self().Lookup(StringToHash(name), name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (auto* p = Lookup(id, {}, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Lookup(StringToHash(name), name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(int id) const {
    auto* p = Self().Lookup(id, {}, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
int Animator::GetInteger(std::string_view name) const {
    auto* p = Self().Lookup(StringToHash(name), name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetBool(int id, bool value) {
    if (auto* p = Lookup(id, {}, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Lookup(StringToHash(name), name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(int id) const {
    auto* p = Self().Lookup(id, {}, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
bool Animator::GetBool(std::string_view name) const {
    auto* p = Self().Lookup(StringToHash(name), name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetTrigger(int id) {
    // A trigger is a flag that stays set until a transition conditioned on it is taken,
    // ResetTrigger clears it or the controller changes.
    if (auto* p = Lookup(id, {}, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = Lookup(StringToHash(name), name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = Lookup(id, {}, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Lookup(StringToHash(name), name, AnimatorParameterType::Trigger, "ResetTrigger"))
        p->b = false;
}
bool Animator::HasParameter(int id) const {
    const AnimatorController* c = Self().Controller();
    return c && c->FindParameter(id) >= 0;
}

// States -------------------------------------------------------------------------------------------------

bool Animator::IsInState(std::string_view name) const {
    // The name is fetched first because that call may enter the default state. The index test then
    // keeps an empty name from matching when there is no state.
    return GetCurrentStateName() == name && _state >= 0;
}

// The view points into the controller's own state name, so it must not outlive the controller.
std::string_view Animator::GetCurrentStateName() const {
    const AnimatorController* c = Self().Controller();
    if (!c || _state < 0) return {};
    return c->states[static_cast<std::size_t>(_state)].name;
}

float Animator::GetCurrentStateNormalizedTime() const {
    const AnimatorController* c = Self().Controller();
    if (!c || _state < 0) return 0.0f;
    // Counts plays and is not wrapped: 3 seconds into a looping clip of 2 seconds gives 1.5.
    return static_cast<float>(_stateTime / LengthOf(c->states[static_cast<std::size_t>(_state)]));
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorController* c = Controller();
    const int index = c ? c->FindState(state) : -1;
    if (index < 0) {
        Log::Error("Animator on '{}': Play: no state '{}'", gameObject().name(), state);
        return;
    }
    Enter(index, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view state, float duration) {
    const AnimatorController* c = Controller();
    const int index = c ? c->FindState(state) : -1;
    if (index < 0) {
        Log::Error("Animator on '{}': CrossFade: no state '{}'", gameObject().name(), state);
        return;
    }
    Enter(index, 0.0f, duration);
}

// The result is above zero in either case, so callers may divide by it.
double Animator::LengthOf(const AnimatorState& state) {
    const AnimationClip* clip = state.clip.Get();
    // States without a clip (or with an empty one) count one second per play through, for exit times.
    return clip && clip->length > 0.0f ? clip->length : 1.0;
}

// The parameter scales the state's own speed: speed 2 with a parameter of 0.5 gives 1, and a
// parameter of 0 freezes the state.
float Animator::SpeedOf(const AnimatorState& state) const {
    float rate = state.speed;
    if (state.speedParameterIndex >= 0)
        rate *= _parameters[static_cast<std::size_t>(state.speedParameterIndex)].f;
    return rate;
}

void Animator::Enter(int state, float normalizedTime, float fadeDuration) {
    const AnimatorController* c = controller.Get();
    // A fade needs a previous state to leave and a positive duration; otherwise this is a cut.
    // WritePose relies on that when it divides by _fadeDuration.
    if (fadeDuration > 0.0f && _state >= 0 && c) {
        // Binding has to come first: the snapshot has one entry per binding, and Bind clears
        // _fading, which is set below.
        if (_bindingsDirty) Bind(*c);
        _fadeFrom.resize(_bindings.size());
        // The snapshot is what the objects hold now, not a sample of the old clip. A fade that
        // interrupts another therefore starts from the half-blended pose without a jump, and the
        // old clip no longer advances.
        for (std::size_t b = 0; b < _bindings.size(); ++b) _fadeFrom[b] = Read(_bindings[b]);
        _fading = true;
        _fadeDuration = fadeDuration;
        _fadeElapsed = 0.0f;
    } else {
        _fading = false;
    }
    _state = state;
    // The start is given in plays: 0.25 of a 2 second clip starts at 0.5 seconds.
    _stateTime = c ? normalizedTime * LengthOf(c->states[static_cast<std::size_t>(state)]) : 0.0;
    // Makes the next Advance include events and exit times lying exactly on the start time.
    _freshState = true;
    // Raised even when the same state is entered again, which comparing _state would not reveal.
    ++_entries;
}

// Bindings ------------------------------------------------------------------------------------------------

void Animator::Rebind() {
    // Only marks the bindings; the work is done by the next Advance or the next fading Enter.
    _bindingsDirty = true;
}

// Resolves the curves of all states at once into one shared list. _stateBindings[s][i] is the
// binding index for curve i of state s, or -1 when its target was not found.
void Animator::Bind(const AnimatorController& c) {
    _bindings.clear();
    _stateBindings.assign(c.states.size(), {});
    for (std::size_t s = 0; s < c.states.size(); ++s) {
        const AnimationClip* clip = c.states[s].clip.Get();
        // The state keeps an empty list, and WritePose then writes nothing for it.
        if (!clip) continue;
        for (const AnimationCurve& curve : clip->curves) _stateBindings[s].push_back(BindCurve(curve));
    }
    _fading = false;  // a crossfade's snapshot belongs to the old bindings
    _bindingsDirty = false;
}

// Gives the index of the binding for a curve, adding one if needed. Failures give -1 instead of
// skipping the curve, so the state's list stays aligned with the clip's curves.
int Animator::BindCurve(const AnimationCurve& curve) {
    Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
    // A missing child or component is passed over silently; only a component without a suitable
    // field is logged.
    if (!target) return -1;
    Binding binding;
    binding.transform = target;
    switch (curve.target) {
        case AnimationCurve::Property::LocalPosition:
            binding.kind = BindingKind::Position;
            break;
        case AnimationCurve::Property::LocalRotation:
            binding.kind = BindingKind::Rotation;
            break;
        case AnimationCurve::Property::LocalScale:
            binding.kind = BindingKind::Scale;
            break;
        case AnimationCurve::Property::Active:
            binding.kind = BindingKind::Active;
            break;
        case AnimationCurve::Property::Field: {
            Component* component = nullptr;
            for (const auto& c : target->gameObject().components()) {
                if (c->TypeName() == curve.componentType) {
                    component = c.get();
                    break;
                }
            }
            if (!component) return -1;
            FieldFinder finder(curve.fieldName);
            component->Reflect(finder);
            const bool wantsFloat = curve.keys == AnimationCurve::Keys::Float;
            const FieldCodec* wanted = wantsFloat ? &CodecOf<float>() : &CodecOf<Color>();
            // The codec check is what makes the casts from void* in Read and Write valid, so a new
            // field type needs its own codec test and binding kind.
            if (!finder.value() || finder.codec() != wanted) {
                Log::Error("Animator on '{}': {} has no {} field '{}' to animate", gameObject().name(),
                           curve.componentType, wantsFloat ? "float" : "Color", curve.fieldName);
                return -1;
            }
            binding.kind = wantsFloat ? BindingKind::Float : BindingKind::Color;
            binding.component = component;
            // A raw pointer into the component, which is why Read and Write test the component
            // before using it.
            binding.field = finder.value();
            break;
        }
    }
    // Curves driving the same property share a binding, across states too. If two states move the
    // same child, one snapshot entry then serves the fade between them.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const Binding& b = _bindings[i];
        if (b.kind == binding.kind && b.transform == binding.transform && b.field == binding.field)
            return static_cast<int>(i);
    }
    _bindings.push_back(binding);
    return static_cast<int>(_bindings.size() - 1);
}

// Packs any kind of value into a vector in the same layout the curves sample to, so fades can mix
// the two. A target that is gone reads as zero.
glm::vec4 Animator::Read(const Binding& binding) {
    Transform* t = binding.transform.Get();
    if (!t) return {};
    switch (binding.kind) {
        case BindingKind::Position:
            return glm::vec4(t->localPosition(), 0.0f);
        case BindingKind::Rotation:
            return FromQuat(t->localRotation());
        case BindingKind::Scale:
            return glm::vec4(t->localScale(), 0.0f);
        case BindingKind::Active:
            return glm::vec4(t->gameObject().activeSelf() ? 1.0f : 0.0f);
        case BindingKind::Float:
            return binding.component ? glm::vec4(*static_cast<const float*>(binding.field)) : glm::vec4();
        case BindingKind::Color: {
            if (!binding.component) return {};
            const Color& c = *static_cast<const Color*>(binding.field);
            return {c.r, c.g, c.b, c.a};
        }
    }
    return {};
}

void Animator::Write(const Binding& binding, const glm::vec4& value) {
    Transform* t = binding.transform.Get();
    if (!t) return;
    // Unchanged values are not written, so a held pose does not mark transforms changed every frame.
    switch (binding.kind) {
        case BindingKind::Position:
            if (t->localPosition() != glm::vec3(value)) t->SetLocalPosition(glm::vec3(value));
            break;
        case BindingKind::Rotation: {
            // Normalised before the comparison, so that what is compared is exactly what would be
            // stored.
            const glm::quat q = glm::normalize(ToQuat(value));
            if (t->localRotation() != q) t->SetLocalRotation(q);
            break;
        }
        case BindingKind::Scale:
            if (t->localScale() != glm::vec3(value)) t->SetLocalScale(glm::vec3(value));
            break;
        case BindingKind::Active: {
            // Changing the active flag can run hooks on other components, one reason why Advance
            // checks StillRunning after a pose.
            const bool active = value.x >= 0.5f;
            if (t->gameObject().activeSelf() != active) t->gameObject().SetActive(active);
            break;
        }
        case BindingKind::Float:
            if (binding.component) *static_cast<float*>(binding.field) = value.x;
            break;
        case BindingKind::Color:
            if (binding.component)
                *static_cast<Color*>(binding.field) = Color{value.x, value.y, value.z, value.w};
            break;
    }
}

// The update ----------------------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    if (!IsActiveAndEnabled()) return;
    const AnimatorController* c = Controller();
    // Without a state there is no time to move and no entry to index below.
    if (!c || _state < 0) return;
    if (_bindingsDirty) Bind(*c);

    // The handle and the entry number are taken before any outside code runs, so that later checks
    // can tell whether this playback is still the current one.
    const Ref<Animator> self(this);
    const std::uint64_t entry = _entries;
    const AnimatorState& state = c->states[static_cast<std::size_t>(_state)];
    const double length = LengthOf(state);
    const double before = _stateTime;
    // Reads and clears the flag in one step, so only the first update after an entry counts as
    // fresh.
    const bool fresh = std::exchange(_freshState, false);
    // Three speeds multiply: a step of 0.1 with animator speed 2 and state speed 0.5 moves the
    // state by 0.1 seconds. The time is not wrapped here; ClipTime and FireEvents work out the
    // loops.
    _stateTime += static_cast<double>(deltaTime) * speed * SpeedOf(state);
    if (_fading) {
        // A fade follows the animator's speed but not the state's: at speed 2 a fade of 0.3
        // seconds takes 0.15. A negative speed holds the fade instead of running it back.
        _fadeElapsed += deltaTime * std::max(0.0f, speed);
        if (_fadeElapsed >= _fadeDuration) _fading = false;
    }

    // A pose still changing is motion: a fade, a looping clip, or a clip not yet at its end.
    if (const AnimationClip* clip = state.clip.Get();
        clip && !clip->curves.empty() && (_fading || state.Loops() || before < length))
        Motion::Report();
    WritePose(state);
    // If a hook changed the state, the remaining steps would apply this entry's times to another
    // one.
    if (!StillRunning(self, entry)) return;
    // Events come before the transition, so those in the last stretch of a state still fire before
    // it is left.
    if (!FireEvents(state, before, _stateTime, fresh)) return;
    const std::uint64_t entered = _entries;
    // Exit times are counted in plays, so both times are divided by the length.
    TakeTransition(*c, before / length, _stateTime / length, fresh);
    // The new state's first pose is written in the same update, so a cut does not show the old
    // pose for one more frame. Events at its start wait for the next Advance, which sees it as
    // fresh.
    if (_entries != entered && StillRunning(self, _entries))
        WritePose(c->states[static_cast<std::size_t>(_state)]);
}

bool Animator::StillRunning(const Ref<Animator>& self, std::uint64_t entry) const {
    // Hooks run by the pose or by event handlers may destroy or disable this animator, switch its state or
    // swap its controller.
    return self && _entries == entry && IsActiveAndEnabled() && controller.Handle() == _controllerHandle;
}

// Writes only what the current state's clip animates. A property that just the previous state
// animated keeps its last value.
void Animator::WritePose(const AnimatorState& state) {
    const AnimationClip* clip = state.clip.Get();
    if (!clip || _state < 0) return;
    const float time = clip->ClipTime(_stateTime, state.Loops());
    // The weight of the new pose: 0.1 seconds into a fade of 0.4 gives 0.25, so a quarter new and
    // three quarters snapshot.
    const float weight = _fading ? std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f) : 1.0f;
    const std::vector<int>& map = _stateBindings[static_cast<std::size_t>(_state)];
    // The second bound covers a clip that has more curves now than when the bindings were made.
    for (std::size_t i = 0; i < clip->curves.size() && i < map.size(); ++i) {
        const int b = map[i];
        if (b < 0) continue;
        const Binding& binding = _bindings[static_cast<std::size_t>(b)];
        glm::vec4 value = clip->curves[i].Sample(time);
        if (_fading) {
            const glm::vec4& from = _fadeFrom[static_cast<std::size_t>(b)];
            if (binding.kind == BindingKind::Rotation) {
                const glm::quat a = ToQuat(from);
                glm::quat q = ToQuat(value);
                // A quaternion and its negative are the same rotation; taking the one on the
                // snapshot's side makes the blend go the short way round.
                if (glm::dot(a, q) < 0.0f) q = -q;
                value = FromQuat(glm::slerp(a, q, weight));
            } else if (binding.kind != BindingKind::Active) {
                // The active flag is left out, so the new state's value applies from the start of
                // the fade; mixed, it would flip half-way.
                value = glm::mix(from, value, weight);
            }
        }
        Write(binding, value);
    }
}

// Sends the events passed between two state times. False means a handler ended this playback, and
// the caller must stop at once.
bool Animator::FireEvents(const AnimatorState& state, double from, double to, bool includeStart) {
    const AnimationClip* clip = state.clip.Get();
    if (!clip || clip->events.empty()) return true;
    const Ref<Animator> self(this);
    const std::uint64_t entry = _entries;
    // The start is exclusive and the end inclusive, so an event on a frame boundary fires once:
    // one at 0.4 fires in the step from 0.3 to 0.4 and not in the next. A fresh entry includes its
    // start, or events at 0 would be missed. Playing backwards fires none.
    const auto passed = [&](double t) { return (t > from || (includeStart && t >= from)) && t <= to; };
    const auto fire = [&](const AnimationEvent& event) {
        // The handle is tested after the call because a handler may have destroyed this animator.
        // An unhandled name is logged once per controller.
        if (AnimationEvents::Send(gameObject(), event) == 0 && self &&
            std::find(_reportedEvents.begin(), _reportedEvents.end(), event.function) ==
                _reportedEvents.end()) {
            _reportedEvents.push_back(event.function);
            Log::Error("Animator on '{}': no component handles animation event '{}' (state '{}')",
                       gameObject().name(), event.function, state.name);
        }
        return StillRunning(self, entry);
    };
    const double length = clip->length;
    // Without looping the state time may run on past the end, but each event has a single time and
    // is passed once.
    if (!state.Loops() || length <= 0.0) {
        for (const AnimationEvent& event : clip->events) {
            if (passed(event.time) && !fire(event)) return false;
        }
        return true;
    }
    // Finds the plays the step touches. With length 2, a step from 3.9 to 4.1 covers plays 1 and
    // 2: an event at 1.95 fires at 3.95, then one at 0.05 fires at 4.05.
    long long first = static_cast<long long>(std::floor(from / length));
    const long long last = static_cast<long long>(std::floor(to / length));
    // Keeps the latest plays and drops the events of earlier ones.
    first = std::max(first, last - kMaxEventLoops);
    for (long long loop = first; loop <= last; ++loop) {
        for (const AnimationEvent& event : clip->events) {
            if (passed(event.time + static_cast<double>(loop) * length) && !fire(event)) return false;
        }
    }
    return true;
}

// All conditions must hold, so a transition without any holds at once.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& condition : t.conditions) {
        const Parameter& p = _parameters[static_cast<std::size_t>(condition.parameterIndex)];
        // Integers are compared as floats against the threshold. Bools and triggers use the flag
        // instead.
        const float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If:
                holds = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > condition.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < condition.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = value == condition.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = value != condition.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Enters the target of the first transition that may be taken. Both times are in plays since the
// state was entered.
void Animator::TakeTransition(const AnimatorController& c, double before, double after, bool fresh) {
    const bool loops = c.states[static_cast<std::size_t>(_state)].Loops();
    const auto exitReached = [&](double exitTime) {
        // Here the exit time is a point that stays reached: with 2.5 on a looping state, the
        // transition may fire at any update after two and a half plays, once its conditions hold.
        if (exitTime >= 1.0 || !loops) return after >= exitTime;
        // Below 1 on a looping state the exit time comes round once per loop.
        double at = exitTime + std::max(0.0, std::ceil(before - exitTime));
        // An exit time exactly at the previous time belonged to the previous update, so the next
        // play's is used. A fresh entry has no previous update and keeps it.
        if (!fresh && at <= before) at += 1.0;
        // With exit time 0.75, a step from 1.6 to 1.8 gives 1.75 and is reached; the step from 1.8
        // to 1.9 gives 2.75 and is not. The conditions must therefore hold in the very update that
        // crosses it.
        return at <= after;
    };
    // The first pass takes transitions from any state, marked by -1, and the second those of the
    // current state. The former win even when listed later; within a pass the list order decides.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : c.transitions) {
            if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != _state) continue;
            // Otherwise a bool that stays true would restart the state at every update.
            if (pass == 0 && t.toIndex == _state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && !exitReached(t.exitTime)) continue;
            if (!ConditionsHold(t)) continue;
            for (const AnimatorCondition& condition : t.conditions) {
                Parameter& p = _parameters[static_cast<std::size_t>(condition.parameterIndex)];
                // Only the transition taken uses up its triggers; those of rejected transitions
                // stay set for later updates.
                if (p.type == AnimatorParameterType::Trigger) p.b = false;
            }
            // The new state starts at 0; time beyond the exit point is not carried over.
            Enter(t.toIndex, 0.0f, t.duration);
            // Stopping here keeps it to one transition per update, and _state has changed under
            // the loop.
            return;
        }
    }
}

}  // namespace Platform
