#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/data/EnumValues.h"
#include "platform/scene/Component.h"

namespace Platform {

class PhysicsWorld;
struct BodyState;

/// How `AddForce`/`AddTorque` change a body's motion.
enum class ForceMode {
    /// A continuous force over the next step: dv = F / m * dt.
    Force = 0,
    /// An instant impulse: dv = F / m.
    Impulse = 1,
    /// An instant change of velocity, whatever the mass: dv = F.
    VelocityChange = 2,
    /// A continuous acceleration over the next step, whatever the mass: dv = F * dt.
    Acceleration = 5,
};

/// Axes along or about which a body may not move, as flags (authored as a list of their names).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
PLATFORM_ENUM_FLAGS(RigidbodyConstraints, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
                    FreezeRotationY, FreezeRotationZ)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when every flag of `flags` is set in `value`.
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (value & flags) == flags;
}

/// A simulated body. Colliders on its object and on children (down to the next `Rigidbody`) make up its
/// shape. A dynamic body is moved by the world, which writes its pose back into the transform after each
/// step; a kinematic body follows its transform (or `MovePosition`) and pushes dynamic bodies out of its
/// way. Moving the transform of a dynamic body teleports it. Bodies never fall asleep.
/// Authored fields: `mass`, `drag`, `angularDrag`, `useGravity`, `isKinematic`, `constraints`.
class Rigidbody final : public Component {
public:
    PLATFORM_TYPE(Rigidbody)

    Rigidbody();
    /// Leaves the world if it is somehow still in it.
    ~Rigidbody() override;

    /// Mass in kilograms (1 by default).
    float mass() const { return _mass; }
    /// Values at or below zero are taken as a tiny positive mass.
    void SetMass(float mass);
    /// Linear drag: each step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    /// The same for the angular velocity.
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Whether the world's gravity acts on the body.
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    /// A kinematic body is moved only by game code and is not pushed by anything.
    bool isKinematic() const { return _isKinematic; }
    /// Switches at once; a body turned dynamic starts at rest, a body turned kinematic stops.
    void SetIsKinematic(bool value);
    /// Frozen axes (world axes); freezing stops any motion along or about them at once.
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// World velocity. A kinematic body reports the motion given to it in the last step.
    glm::vec3 velocity() const;
    /// Sets the velocity of a dynamic body (frozen axes stay still); does nothing to a kinematic body.
    void SetVelocity(const glm::vec3& velocity);
    /// Angular velocity in radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    /// Adds to a dynamic body's motion (see `ForceMode`); kinematic bodies ignore it. Continuous modes act
    /// during the next step and are then spent.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// The angular counterpart of `AddForce`, about world axes through the body's origin.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Moves the body to `position` in the next step; a kinematic body sweeps there, pushing dynamic ones.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    /// The body's world pose as the physics world has it.
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// Authored fields: `mass`, `drag`, `angularDrag`, `useGravity`, `isKinematic`, `constraints`.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override;

private:
    friend class PhysicsWorld;
    /// Pushes every property into the Bullet body (the world calls this after building or rebuilding it).
    void ApplyProperties(const glm::vec3& worldGravity);
    /// Damps a dynamic body's velocities for one step (the world calls this before each step).
    void ApplyDrag(float fixedDeltaTime);

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Motion kept while the body is out of the world.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};

    PhysicsWorld* _world = nullptr;
    BodyState* _state = nullptr;
};

}  // namespace Platform
