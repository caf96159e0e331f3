#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/CameraClearFlags.h"
#include "platform/render/Ray.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class CameraList;

/// A view into the world from its object's transform, looking along the transform's forward (+z), with
/// its right (+x) to the right of the screen and its up (+y) to the top. Fills its `rect` of the `Screen`.
///
/// Screen points are pixels with the origin at the bottom left; their z is the distance along the
/// camera's forward; with a viewport `rect` smaller than the screen, the camera's pixels are still screen
/// pixels, inside that rectangle. The view matrix keeps the camera's own axes (forward is +z in camera space,
/// scale ignored); the projection maps the visible volume to clip space with x, y, z in [-w, w] (near at -w,
/// far at +w) and w equal to the camera-space z (1 when orthographic).
class Camera final : public Component {
public:
    PLATFORM_TYPE(Camera)

    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view in degrees (perspective only).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in world units (orthographic only).
    float orthographicSize = 5.0f;
    /// What is drawn behind the world.
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// The viewport as fractions of the screen: x, y (bottom left), width, height.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Cameras draw in increasing depth (later ones on top).
    float depth = 0.0f;
    /// Layers this camera draws (bit i: layer i).
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    /// The first active and enabled camera tagged "MainCamera", in creation order; null when there is none.
    static Camera* main();
    /// Every active and enabled camera, in creation order.
    static std::vector<Camera*> allCameras();

    void Reflect(Fields& fields) override;

    /// Width over height of the camera's viewport.
    float aspect() const;
    glm::mat4 projectionMatrix() const;
    /// World to camera space (camera at the origin, forward +z, right +x, up +y).
    glm::mat4 worldToCameraMatrix() const;

    /// Pixels of a world point; z is its distance along the camera's forward (negative behind the camera,
    /// where x and y mean nothing for a perspective camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    /// The camera's matrices, viewport and screen size as they are now, for projecting many points while
    /// nothing moves: the same figures as `WorldToScreenPoint`, without rebuilding the matrices each time.
    struct ScreenMapping {
        glm::mat4 worldToCamera{1.0f};
        glm::mat4 projection{1.0f};
        glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
        glm::vec2 screen{0.0f};
        glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    };
    ScreenMapping Mapping() const;
    /// The world point at pixel (x, y) and distance z along the forward; the inverse of WorldToScreenPoint.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// The ray through pixel (x, y) (z ignored), starting on the near plane: every world point that
    /// projects to that pixel in front of the near plane lies on it.
    Ray ScreenPointToRay(const glm::vec3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraList;
    // Pixel (x, y) to normalized device coordinates in [-1, 1] of the viewport.
    glm::vec2 ToNdc(const glm::vec2& pixels) const;

    std::uint64_t _creation = NextCreationNumber();
    CameraList* _registeredIn = nullptr;

    static std::uint64_t NextCreationNumber();
};

}  // namespace Platform
