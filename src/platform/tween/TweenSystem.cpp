/*
 * Owns the tween entries and moves them along their curves once per frame. FrameUpdate hands an
 * entry to Advance, which runs down the delay, lets Begin take the start values, then sends the
 * eased fraction through Apply and the callbacks through Call. Finish takes the same Apply and
 * Call path when a tween is completed early. Ending a tween only sets a flag; Purge frees the
 * entry at the end of the frame update, so references held across callbacks stay valid.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {
std::uint64_t g_nextTweenId = 0;

// Float sums of frame times drift by a few ulps; without this a 2 s tween could need one more frame.
constexpr double kTimeTolerance = 1e-6;

// A quaternion and its negation are the same rotation; this picks the sign nearer to `from`, so
// the blend takes the shorter arc.
glm::quat SameHemisphere(const glm::quat& from, const glm::quat& to) {
    return glm::dot(from, to) < 0.0f ? -to : to;
}
}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

// Ids start at 1, so the 0 of a default handle matches no entry. Each entry lives on the heap,
// which keeps the pointer in `_byId` and the returned reference valid while `_entries` grows.
TweenSystem::Entry& TweenSystem::Add(Kind kind, Transform* transform, float duration) {
    auto entry = std::make_unique<Entry>();
    entry->id = ++g_nextTweenId;
    entry->kind = kind;
    entry->transform = transform;
    entry->hasTransform = transform != nullptr;
    entry->duration = duration;
    Entry& raw = *entry;
    _byId[raw.id] = &raw;
    _entries.push_back(std::move(entry));
    return raw;
}

TweenHandle TweenSystem::HandleOf(const Entry& entry) const {
    return TweenHandle(entry.id);
}

// An ended entry stays in the map until Purge but is treated as absent, so its handle reads
// inactive from the moment the flag is set.
TweenSystem::Entry* TweenSystem::Find(std::uint64_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() || it->second->ended ? nullptr : it->second;
}

// A destroyed target is noticed only at the entry's next Advance, so the target is checked here as
// well as the flag.
int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [](const auto& e) { return !e->ended && TargetAlive(*e); }));
}

bool TweenSystem::TargetAlive(const Entry& entry) {
    if (entry.hasTransform && !entry.transform) return false;
    if (entry.hasLink && !entry.link) return false;
    return true;
}

void TweenSystem::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
    // By index over the count at the start: callbacks append tweens (they wait for the next frame), and
    // entries keep their addresses until the purge below.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.ended) continue;
        Advance(entry, entry.unscaled ? unscaledDeltaTime : deltaTime);
        // One still waiting out its delay shows nothing yet.
        if (entry.started) Motion::Report();
    }
    Purge();
}

// The id leaves the map while the entry still exists, so `_byId` keeps no pointer to a freed
// entry. The remaining entries keep their creation order.
void TweenSystem::Purge() {
    std::erase_if(_entries, [this](const std::unique_ptr<Entry>& e) {
        if (!e->ended) return false;
        _byId.erase(e->id);
        return true;
    });
}

// Callers check TargetAlive first, because every kind except Value reads the transform here. Start
// values are taken now rather than in Add, so movement during the delay is respected.
void TweenSystem::Begin(Entry& entry) {
    entry.started = true;
    Transform* t = entry.transform.Get();
    float distance = 0.0f;
    switch (entry.kind) {
        case Kind::Value:
            distance = std::abs(entry.toValue - entry.fromValue);
            break;
        case Kind::Position:
        case Kind::Jump:
            entry.fromVector = t->position();
            distance = glm::length(entry.toVector - entry.fromVector);
            break;
        case Kind::LocalPosition:
            entry.fromVector = t->localPosition();
            distance = glm::length(entry.toVector - entry.fromVector);
            break;
        case Kind::Scale:
            entry.fromVector = t->localScale();
            distance = glm::length(entry.toVector - entry.fromVector);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            entry.fromRotation = entry.kind == Kind::Rotation ? t->rotation() : t->localRotation();
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them: 0.7071 gives 45 degrees, doubled to 90. The absolute value treats both signs
            // as one rotation, and the cap at 1 keeps rounding from pushing acos out of its range.
            const float cosHalf = std::min(1.0f, std::abs(glm::dot(entry.fromRotation, entry.toRotation)));
            distance = glm::degrees(2.0f * std::acos(cosHalf));
            break;
        }
    }
    // A distance of 10 at speed 5 becomes 2 seconds. A speed of 0 or less gives duration 0, which
    // Advance treats as already at the end.
    if (entry.speedBased) entry.duration = entry.duration > 0.0f ? distance / entry.duration : 0.0f;
}

void TweenSystem::Advance(Entry& entry, float deltaTime) {
    if (!TargetAlive(entry)) {
        entry.ended = true;
        return;
    }
    double step = deltaTime;
    if (!entry.started) {
        // With 0.010 s left and a 0.016 s frame this becomes -0.006, so the tween starts 0.006 s
        // in. Without a delay the whole frame counts.
        entry.delayLeft -= deltaTime;
        if (entry.delayLeft > 0.0f) return;
        step = -static_cast<double>(entry.delayLeft);  // the part of the frame past the delay counts
        Begin(entry);
    }
    entry.elapsed += step;
    // The duration test comes first and forces `linear` to 1, so the division below never sees a
    // duration of 0.
    const bool atEnd = entry.duration <= 0.0f || entry.elapsed + kTimeTolerance >= entry.duration;
    const float linear = atEnd ? 1.0f : static_cast<float>(entry.elapsed / entry.duration);
    // A callback may have killed or completed this tween meanwhile.
    if (!Apply(entry, Easing::Evaluate(entry.ease, linear), linear, atEnd) || entry.ended) return;
    if (!Call(entry, entry.onUpdate) || entry.ended || !atEnd) return;
    // Set before the callback runs, so a Kill(true) from inside `onComplete` finds no live entry
    // and cannot run it twice.
    entry.ended = true;
    Call(entry, entry.onComplete);
}

// Returns false when the remaining callbacks must not run: the value setter threw, or the linked
// object is gone after it. At the end the target value is written directly, so the result is exact
// whatever the curve gives at 1.
bool TweenSystem::Apply(Entry& entry, float eased, float linear, bool atEnd) {
    if (entry.kind == Kind::Value) {
        const float value =
            atEnd ? entry.toValue : entry.fromValue + (entry.toValue - entry.fromValue) * eased;
        if (!entry.onValue) return true;
        auto setter = entry.onValue;  // a copy: the callback may replace or end its own tween
        try {
            setter(value);
        } catch (const FatalError&) {
            // A FatalError leaves the update altogether, unlike other exceptions, which end just
            // this tween.
            throw;
        } catch (const std::exception& e) {
            Log::Error("Exception in a tween's value callback: {}", e.what());
            entry.ended = true;
            return false;
        }
        return TargetAlive(entry);
    }
    Transform& t = *entry.transform;
    const glm::vec3 mixed = glm::mix(entry.fromVector, entry.toVector, eased);
    switch (entry.kind) {
        case Kind::Position:
            t.SetPosition(atEnd ? entry.toVector : mixed);
            break;
        case Kind::LocalPosition:
            t.SetLocalPosition(atEnd ? entry.toVector : mixed);
            break;
        case Kind::Scale:
            t.SetLocalScale(atEnd ? entry.toVector : mixed);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const glm::quat q = atEnd
                                    ? entry.toRotation
                                    : glm::slerp(entry.fromRotation,
                                                 SameHemisphere(entry.fromRotation, entry.toRotation), eased);
            if (entry.kind == Kind::Rotation) {
                t.SetRotation(q);
            } else {
                t.SetLocalRotation(q);
            }
            break;
        }
        case Kind::Jump: {
            if (atEnd) {
                t.SetPosition(entry.toVector);
                break;
            }
            // Height follows linear time while x and z follow the easing. With 2 hops at `linear`
            // 0.25, `hopTime` and `inHop` are 0.5 and the lift is jumpPower * 4 * 0.25, the full
            // jump power; it is 0 where a hop begins or ends.
            const float hopTime = linear * static_cast<float>(entry.hops);
            const float inHop = hopTime - std::floor(hopTime);
            const float lift = entry.jumpPower * 4.0f * inHop * (1.0f - inHop);
            const float baseY = entry.fromVector.y + (entry.toVector.y - entry.fromVector.y) * linear;
            t.SetPosition({mixed.x, baseY + lift, mixed.z});
            break;
        }
        case Kind::Value:
            break;
    }
    return true;
}

// An empty callback counts as success, but the target is still checked, since a callback may have
// destroyed it.
bool TweenSystem::Call(Entry& entry, const std::function<void()>& callback) {
    if (callback) {
        auto copy = callback;  // the callback may replace itself through a handle
        try {
            copy();
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& e) {
            Log::Error("Exception in a tween callback: {}", e.what());
            entry.ended = true;
            return false;
        }
    }
    return TargetAlive(entry);
}

void TweenSystem::Finish(Entry& entry, bool complete) {
    if (entry.ended) return;
    if (!complete || !TargetAlive(entry)) {
        entry.ended = true;
        return;
    }
    if (!entry.started) Begin(entry);
    // Marked ended first, so a callback killing or completing it again does nothing.
    entry.ended = true;
    // A false from Apply or Call skips the callbacks that are left.
    if (!Apply(entry, 1.0f, 1.0f, true)) return;
    if (!Call(entry, entry.onUpdate)) return;
    Call(entry, entry.onComplete);
}

int TweenSystem::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Tweens started by callbacks during the loop lie past this count and are left running.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.ended) continue;
        const Transform* t = entry.transform.Get();
        // The target may be the transform itself, its game object or the linked object; a tween
        // matching in several ways is counted once.
        const bool matches = (t && (t == target || &t->gameObject() == target)) ||
                             (entry.hasLink && entry.link.Get() == target);
        if (!matches) continue;
        ++killed;
        Finish(entry, complete);
    }
    return killed;
}

}  // namespace Platform
