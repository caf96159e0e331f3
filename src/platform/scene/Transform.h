#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace Platform {

/// Rotation helpers in the game's convention: y up, forward +z, right +x; Euler angles in degrees applied
/// z, then x, then y (roll, pitch, yaw), reported in [0, 360).
glm::quat QuaternionFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuaternion(const glm::quat& rotation);
/// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

/// Position, rotation and scale of a game object, relative to its parent; every object has exactly one.
/// World values are derived from the parent chain and cached until this transform or an ancestor changes.
class Transform final : public Component {
public:
    PLATFORM_TYPE(Transform)

    const glm::vec3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return EulerFromQuaternion(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuaternionFromEuler(degrees)); }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
    /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    /// Turns the object so that its forward axis points along `direction`, world up kept up.
    void SetForward(const glm::vec3& direction) { SetRotation(LookRotation(direction)); }

    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return _parent; }
    /// Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local one. Moves
    /// the object into the parent's scene and updates the active state of the moved hierarchy.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    /// A direct child by name, or a path of names separated by '/'; null when missing.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    /// Set by every change to this transform or an ancestor; whoever reads it clears it.
    bool hasChanged() const { return _hasChanged; }
    void SetHasChanged(bool value) {
        _hasChanged = value;
        if (!value) Unmark();
    }

private:
    friend class GameObject;
    friend class Engine;
    void MarkChanged();
    // Something in this subtree holds a cache or a cleared flag again, so a change must walk it.
    void Unmark() const {
        for (const Transform* t = this; t && t->_subtreeMarked; t = t->_parent) t->_subtreeMarked = false;
    }
    void DetachFromParent();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    bool _hasChanged = true;
    // Every transform of the subtree is marked changed and holds no cache, so marking it again stops here
    // (an animated chain of bones would otherwise walk its subtree once for every bone it writes).
    mutable bool _subtreeMarked = false;
    // World values computed on first read since the last change here or above; MarkChanged clears them.
    enum CachedWorld : unsigned char { kMatrix = 1, kInverse = 2, kRotation = 4 };
    mutable unsigned char _cached = 0;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::mat4 _worldToLocal{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Platform
