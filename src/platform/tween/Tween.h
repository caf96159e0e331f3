#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/tween/TweenHandle.h"

namespace Platform {

class Object;
class Transform;

/// Starts tweens on the current engine's `TweenSystem`. A tween begins with the next tween update: one made
/// before the system's turn in a frame (in `Update`, in a routine) advances that same frame; one made during
/// the update (from another tween's callback) or later in the frame first advances on the next frame.
///
/// Transform tweens take their start value when they start (after any delay) and stop silently, without
/// callbacks, once the transform's object is destroyed.
class Tween {
public:
    Tween() = delete;

    /// Tweens a float from `from` to `to`, handing each value to `onValue` (the last one is exactly `to`).
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    /// Moves the world position to `target`.
    static TweenHandle Move(Transform& transform, const glm::vec3& target, float duration);
    /// Moves the local position to `target`.
    static TweenHandle MoveLocal(Transform& transform, const glm::vec3& target, float duration);
    /// Turns the world rotation to `eulerDegrees` the shortest way.
    static TweenHandle Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    /// Turns the local rotation to `eulerDegrees` the shortest way.
    static TweenHandle RotateLocal(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    /// Scales the local scale to `target`.
    static TweenHandle Scale(Transform& transform, const glm::vec3& target, float duration);
    /// Jumps the world position to `target` in `hops` hops (at least 1). The horizontal part follows the
    /// ease; the height goes linearly from start to target plus a parabola of height `power` per hop, so with
    /// a level target the object is `power` above its start at the middle of each hop and lands exactly on
    /// `target`.
    static TweenHandle Jump(Transform& transform, const glm::vec3& target, float power, int hops,
                            float duration);

    /// Kills every tween whose transform belongs to `target` (a game object or its transform) or that is
    /// linked to it. Gives how many.
    static int KillAll(const Object* target, bool complete = false);
};

}  // namespace Platform
