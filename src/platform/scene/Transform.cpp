/*
 * Turns stored local position, rotation and scale into world values along a tree of parents, and
 * back. Setters write a local value and call MarkChanged, which drops cached world values down the
 * subtree; the matrix and rotation getters climb the parent chain, refill their caches and call
 * Unmark so that the next change walks down again. World setters first convert through the parent
 * into local values. The free functions convert between Euler angles, directions and quaternions.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneHost.h"

namespace Platform {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

float NormalizeDegrees(float d) {
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below, while 725
    // becomes 5.
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a value just below 0 can round to 360
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

glm::quat QuaternionFromEuler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * kDegToRad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(degrees.y * kDegToRad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(degrees.z * kDegToRad, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 EulerFromQuaternion(const glm::quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[c][r].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // cos(x) from the column it scales stays accurate much closer to straight up or down than
    // sqrt(1 - sin^2) does, so atan2 keeps the pitch and the test below keeps the yaw and roll.
    const float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    // cx is never negative, so pitch lands in -90..90 and other inputs return as an equivalent
    // triple: (100, 0, 0) reads back as about (80, 180, 180).
    const float x = std::atan2(sx, cx);
    float y, z;
    // Closer to straight up or down float can no longer tell yaw from roll (errors grow as 1e-7 / cx);
    // folding the roll into the yaw costs about cx. 3e-4 (0.017 degrees) balances both at under 5e-4.
    if (cx > 3e-4f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // Looking straight down with yaw 30 and roll 10 is the same rotation as yaw 20 and roll 0,
        // which is what gets reported.
        z = 0.0f;
    }
    return {NormalizeDegrees(x * kRadToDeg), NormalizeDegrees(y * kRadToDeg),
            NormalizeDegrees(z * kRadToDeg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // A near-zero direction has no heading, so the result is the identity rotation.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: any right axis will do.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        // Reached when forward also lies along z, as with `up` = (0, 0, 1).
        if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are the images of the x, y and z axes, so z maps onto `forward`.
    return glm::quat_cast(glm::mat3(r, u, f));
}

void Transform::MarkChanged() {
    if (_subtreeMarked) return;
    _hasChanged = true;
    _cached = 0;
    for (Transform* child : _children) child->MarkChanged();
    // Set after the children are done, when the whole subtree is marked and free of caches.
    _subtreeMarked = true;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (!(_cached & kMatrix)) {
        // Scale applies first, then rotation, then translation: with scale 2 and position (5, 0,
        // 0), the local point (1, 0, 0) maps to (7, 0, 0).
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                                glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
        _localToWorld = _parent ? _parent->localToWorldMatrix() * local : local;
        _cached |= kMatrix;
        // Without this, a later MarkChanged here or above could return early and leave this matrix
        // stale.
        Unmark();
    }
    return _localToWorld;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    if (!(_cached & kInverse)) {
        _worldToLocal = glm::inverse(localToWorldMatrix());
        _cached |= kInverse;
        Unmark();
    }
    return _worldToLocal;
}

glm::vec3 Transform::position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& p) {
    // With the parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as local (2, 0, 0).
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    if (!(_cached & kRotation)) {
        _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
        _cached |= kRotation;
        Unmark();
    }
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    MarkChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    // World values must be read before detaching, while the old parent chain still defines them.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
        // The new child may hold caches, so the parent and its ancestors can no longer count as
        // fully marked.
        parent->Unmark();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = _parent ? _parent->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 is stored as 3.
        SetLocalScale(worldScale / parentScale);
    } else {
        // Needed for a former root: DetachFromParent returned early for it and cleared no caches.
        MarkChanged();
    }
    // Runs last, so the host sees the final links and placement; the early returns above skip it.
    SceneHost::Current().OnParentChanged(gameObject());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        // "Arm/Hand" looks up "Arm", then "Hand" beneath it; the first sibling with a matching
        // name wins, with no backtracking.
        const std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children) {
            if (child->gameObject().name() == head) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and gives null.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &other) return true;
    }
    return false;
}

}  // namespace Platform
