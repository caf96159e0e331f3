#pragma once

namespace Platform {

/// A facility the frame drives (physics, tweens, animators, cameras). Created on first use through
/// `Engine::System<T>()` and kept sorted by `Order()`; every hook has a do-nothing default.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each hook.
    virtual int Order() const { return 0; }
    /// Once per fixed step, after every `FixedUpdate` (physics steps and dispatches its callbacks here).
    virtual void FixedStep(float fixedDeltaTime) {}
    /// Once per frame after `Update` and the routines (tweens, animators).
    virtual void FrameUpdate(float deltaTime, float unscaledDeltaTime) {}
    /// Once per frame after `LateUpdate`.
    virtual void EndOfFrameUpdate() {}
    /// Before a scene unload destroys its objects.
    virtual void BeforeSceneUnload() {}
};

}  // namespace Platform
