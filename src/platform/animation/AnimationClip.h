#pragma once

#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/animation/AnimationEvent.h"
#include "platform/data/Asset.h"

namespace Platform {

/// Keyed curves and events over time, played by an `Animator` state. Authored as its own asset or inline in
/// a controller state: `{"length": 1, "loop": true, "curves": [...], "events": [...]}`. Without a length (or
/// with 0) the clip lasts until its last key or event.
class AnimationClip final : public Asset {
public:
    PLATFORM_TYPE(AnimationClip)

    float length = 0.0f;
    /// Wraps round at the end; otherwise the clip holds its last pose. A state may override it.
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in time order once loaded

    void Reflect(Fields& f) override {
        f("length", length)("loop", loop)("curves", curves)("events", events);
    }
    void OnLoaded() override { Prepare(); }

    /// Sorts the events and derives the length when it was not authored; loading does this.
    void Prepare();
    /// The clip time for `time` seconds of play: wrapped when looping, else clamped to [0, length].
    float ClipTime(double time, bool looping) const;
};

}  // namespace Platform
