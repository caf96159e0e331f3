#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/loop/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

namespace Platform {

class Transform;

/// Advances every tween once per frame, in creation order, before the animators. Scaled tweens use the
/// frame's scaled delta time, unscaled ones the unscaled delta time. Callbacks may start, kill or complete
/// tweens and destroy objects: tweens started during the update first advance on the next frame, and a tween
/// whose target went away stops silently. An exception thrown by a callback is logged and ends that tween.
/// Value tweens without a link outlive scene loads; link them to an object when they belong to its scene.
class TweenSystem final : public EngineSystem {
public:
    /// Before `AnimatorSystem::kOrder`, so an animator's pose wins over a tween on the same property.
    static constexpr int kOrder = 100;

    TweenSystem();
    ~TweenSystem() override;

    int Order() const override { return kOrder; }
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

    /// Tweens running or waiting out their delay.
    int ActiveCount() const;
    /// Kills every tween on `target` (see `Tween::KillAll`); gives how many.
    int KillAll(const Object* target, bool complete);

private:
    friend class Tween;
    friend class TweenHandle;

    enum class Kind { Value, Position, LocalPosition, Rotation, LocalRotation, Scale, Jump };
    struct Entry {
        std::uint64_t id = 0;
        Kind kind = Kind::Value;
        Ref<Transform> transform;
        bool hasTransform = false;
        Ref<Object> link;
        bool hasLink = false;

        float fromValue = 0.0f, toValue = 0.0f;
        glm::vec3 fromVector{0.0f}, toVector{0.0f};
        glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
        float jumpPower = 0.0f;
        int hops = 1;

        float duration = 0.0f;  // a speed until the tween starts when speed-based
        float delayLeft = 0.0f;
        double elapsed = 0.0;
        Ease ease = Ease::OutQuad;
        bool speedBased = false;
        bool unscaled = false;
        bool started = false;
        bool ended = false;

        std::function<void(float)> onValue;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    Entry& Add(Kind kind, Transform* transform, float duration);
    TweenHandle HandleOf(const Entry& entry) const;
    Entry* Find(std::uint64_t id) const;
    void Advance(Entry& entry, float deltaTime);
    void Begin(Entry& entry);
    bool Apply(Entry& entry, float eased, float linear, bool atEnd);
    void Finish(Entry& entry, bool complete);
    bool Call(Entry& entry, const std::function<void()>& callback);
    static bool TargetAlive(const Entry& entry);
    void Purge();

    std::vector<std::unique_ptr<Entry>> _entries;  // creation order; ended ones are purged after the update
    std::unordered_map<std::uint64_t, Entry*> _byId;
};

}  // namespace Platform
