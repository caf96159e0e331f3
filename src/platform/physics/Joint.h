#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Platform {

class PhysicsWorld;
class Rigidbody;
struct JointState;

/// Base of the joints. A joint ties the `Rigidbody` on its own object to `connectedBody`, or to a fixed point
/// of the world when no body is named. It holds while it is enabled and both bodies are enabled in the
/// world, lets go the moment either leaves (disabled, deactivated or destroyed, in any order) and takes hold
/// again when both are back. A connected body that was named and is then destroyed leaves the joint loose;
/// it does not fall back to the world.
///
/// When it takes hold, the joint takes the pose the two bodies then have relative to each other as its rest
/// pose: anchors and axes are read in this body's frame at that moment, and angles are measured from it.
/// Kinematic bodies keep their joints (a joint between two kinematic bodies waits until one turns dynamic),
/// and a body switched from kinematic to dynamic stays jointed. Jointed bodies do not collide with each
/// other unless `enableCollision` is set.
class Joint : public Component {
public:
    PLATFORM_TYPE(Joint)

    /// Lets go if it is somehow still holding.
    ~Joint() override;

    /// The body this one is tied to; null for the world (or once a named body was destroyed).
    Rigidbody* connectedBody() const;
    /// Ties to another body (null: the world); the joint takes hold again from the present pose.
    void SetConnectedBody(Rigidbody* body);
    /// Whether the two jointed bodies still collide with each other (false by default); switching it keeps
    /// the rest pose.
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);
    /// True while the joint holds its bodies together in the physics world.
    bool isHolding() const;

    /// Authored fields: `connectedBody` ("#id/Rigidbody"; absent or null: the world), `enableCollision`.
    void Reflect(Fields& fields) override;

protected:
    Joint() = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The anchor or axes changed: the joint takes hold again from the bodies' present pose.
    void FrameChanged();
    /// Limits changed: applied to the held joint in place, rest pose kept.
    void LimitsChanged();

    /// The joint's point in this object's local space (scaled with it).
    virtual glm::vec3 localAnchor() const { return glm::vec3(0.0f); }
    /// The joint's main axis and a second axis across it, in this object's local space.
    virtual glm::vec3 localAxis() const { return {1, 0, 0}; }
    virtual glm::vec3 localSecondaryAxis() const { return {0, 1, 0}; }

private:
    friend class PhysicsWorld;
    /// Makes the Bullet constraint from the frames the world worked out (in the joint types' .cpp files).
    virtual void Build(JointState& state) const = 0;
    /// Puts the current limits into the built constraint.
    virtual void ApplyLimits(JointState& state) const {}

    Ref<Rigidbody> _connectedBody;
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;
    JointState* _state = nullptr;
};

}  // namespace Platform
