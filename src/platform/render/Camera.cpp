/*
 * Converts between world points and screen pixels for a camera, and keeps the engine's list of
 * enabled cameras. Enabling a camera files it in that list and disabling takes it out, so the
 * static lookups read the list alone. World points pass through the view matrix, the projection,
 * the divide by w and the viewport; the way back undoes the projection's scales and then applies
 * the transform. Matrices are rebuilt from the present fields, transform and screen size on each
 * call, except in a ScreenMapping, which holds copies.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/data/Fields.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/EngineSystem.h"
#include "platform/scene/Transform.h"

namespace Platform {

/// The engine's active and enabled cameras in creation order, so `Camera::main()` needs no scene walk.
class CameraList final : public EngineSystem {
public:
    // Sorted by creation number, so a camera that is switched off and on returns to its old place:
    // with 1 and 3 listed, 2 goes between them.
    void Add(Camera* camera) {
        auto at =
            std::upper_bound(_cameras.begin(), _cameras.end(), camera,
                             [](const Camera* a, const Camera* b) { return a->_creation < b->_creation; });
        _cameras.insert(at, camera);
    }
    void Remove(Camera* camera) { std::erase(_cameras, camera); }
    const std::vector<Camera*>& cameras() const { return _cameras; }

private:
    std::vector<Camera*> _cameras;
};

std::uint64_t Camera::NextCreationNumber() {
    static std::uint64_t next = 0;
    return ++next;
}

Camera* Camera::main() {
    const CameraList* list = Engine::Current().FindSystem<CameraList>();
    if (!list) return nullptr;
    for (Camera* camera : list->cameras()) {
        if (camera->gameObject().CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    const CameraList* list = Engine::Current().FindSystem<CameraList>();
    return list ? list->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    // The list is remembered so that OnDisable leaves the same one, whichever engine is current by
    // then.
    _registeredIn = &Engine::Current().System<CameraList>();
    _registeredIn->Add(this);
}

void Camera::OnDisable() {
    if (_registeredIn) _registeredIn->Remove(this);
    _registeredIn = nullptr;
}

void Camera::Reflect(Fields& fields) {
    fields("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
        "orthographic", orthographic)("orthographicSize", orthographicSize)("clearFlags", clearFlags)(
        "backgroundColor", backgroundColor)("rect", rect)("depth", depth)("cullingMask", cullingMask);
}

float Camera::aspect() const {
    const float w = static_cast<float>(Screen::width()) * rect.z;
    const float h = static_cast<float>(Screen::height()) * rect.w;
    // A viewport without area gives 1, which keeps the projection finite. Half the width of a
    // 1920x1080 screen gives 960 / 1080 = 0.89.
    return w > 0.0f && h > 0.0f ? w / h : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                               orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's rotation and translation, built directly rather than by a matrix inverse.
    const Transform& t = transform();
    // The conjugate inverts a unit quaternion. The translation is multiplied on the right, so a
    // point is first moved by -position and then rotated.
    return glm::translate(glm::mat4_cast(glm::conjugate(t.rotation())), -t.position());
}

glm::vec2 Camera::ToNdc(const glm::vec2& pixels) const {
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const glm::vec2 origin = glm::vec2(rect.x, rect.y) * screen;
    // The tiny minimum keeps an empty viewport from dividing by zero below.
    const glm::vec2 size = glm::max(glm::vec2(rect.z, rect.w) * screen, glm::vec2(1e-6f));
    return 2.0f * (pixels - origin) / size - 1.0f;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return Mapping().WorldToScreenPoint(world);
}

Camera::ScreenMapping Camera::Mapping() const {
    return {worldToCameraMatrix(), projectionMatrix(), rect,
            glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
}

glm::vec3 Camera::ScreenMapping::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCamera * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection * view;
    // In perspective w equals view.z, so behind the camera the divide flips the signs of x and y.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixels =
        (glm::vec2(rect.x, rect.y) + (ndc + 1.0f) * 0.5f * glm::vec2(rect.z, rect.w)) * screen;
    return {pixels, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    // The projection's x and y scales, undone: clip x = P[0][0] * x and clip w = z (1 when orthographic).
    const glm::mat4 projection = projectionMatrix();
    const glm::vec2 ndc = ToNdc(glm::vec2(screen));
    const float w = orthographic ? 1.0f : screen.z;
    // At 60 degrees P[1][1] is 1.732, so the top edge (ndc.y = 1) at depth 10 gives y = 5.77.
    const glm::vec3 view(ndc.x * w / projection[0][0], ndc.y * w / projection[1][1], screen.z);
    return transform().position() + transform().rotation() * view;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    const glm::vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return Ray{origin, transform().forward()};
    // Perspective rays fan out from the camera's position; the near plane must lie in front of it,
    // or this difference has no usable direction.
    return Ray{origin, glm::normalize(origin - transform().position())};
}

}  // namespace Platform
