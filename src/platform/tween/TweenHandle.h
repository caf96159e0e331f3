#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Easing.h"

namespace Platform {

class Object;

/// Names one tween for ever: once the tween has ended (completed, killed, or its target destroyed) the handle
/// reads inactive and every call on it does nothing, so handles may be kept and reused freely. A default
/// handle names no tween.
///
/// Setters return the handle for chaining: `Tween::Move(t, p, 1).SetEase(Ease::OutBack).OnComplete(fn)`.
/// Delay, speed-based and clock settings take effect only before the tween starts (set them right away).
class TweenHandle {
public:
    TweenHandle() = default;

    /// Running or waiting out its delay.
    bool IsActive() const;

    /// The easing curve (default `Ease::OutQuad`).
    TweenHandle SetEase(Ease ease) const;
    /// Seconds to wait before starting; start values are taken when the delay is over.
    TweenHandle SetDelay(float seconds) const;
    /// Takes the duration as a speed in units per second (degrees per second for rotations); the duration
    /// becomes distance / speed, measured when the tween starts. A speed of 0 or less completes at once.
    TweenHandle SetSpeedBased(bool speedBased = true) const;
    /// With true the tween runs on unscaled time, so it keeps going while the game is paused.
    TweenHandle SetUpdate(bool unscaledTime) const;
    /// Ties the tween to `target`: when it is destroyed the tween stops silently. Transform tweens are tied
    /// to their transform already.
    TweenHandle SetLink(Object* target) const;
    /// Called after each update has applied the value, the last one included.
    TweenHandle OnUpdate(std::function<void()> callback) const;
    /// Called once after the end value was set.
    TweenHandle OnComplete(std::function<void()> callback) const;

    /// Stops the tween. Without `complete` the value stays where it is and no callback runs; with it the end
    /// value is set, then `OnUpdate` and `OnComplete` run.
    void Kill(bool complete = false) const;

    std::uint64_t id() const { return _id; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    friend class TweenSystem;
    explicit TweenHandle(std::uint64_t id) : _id(id) {}
    /// Runs `change` on the live entry, if any, and gives the handle back for chaining.
    template <class Fn>
    TweenHandle Change(Fn&& change) const;

    std::uint64_t _id = 0;  // unique over the whole run, so stale handles never name a newer tween
};

}  // namespace Platform
