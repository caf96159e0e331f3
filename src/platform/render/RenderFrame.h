#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/CameraClearFlags.h"
#include "platform/ui/UiDrawList.h"

namespace Platform {

class Mesh;

/// One drawn copy of a mesh: where it is and its tint (material colour times renderer colour).
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    bool operator==(const InstanceData&) const = default;
};

/// Draw order within a camera: opaque surfaces, then water, then blended ones back to front.
enum class RenderQueue : std::uint8_t { Opaque = 0, Water = 1, Transparent = 2 };

/// A material's values as they were when the frame was collected, so a later capture of the same frame
/// draws the same thing even if the material changed or went away.
struct MaterialParams {
    std::uint32_t id = 0;
    bool lit = true;
    bool flatShading = true;
    float gloss = 0.0f;
    bool water = false;
    glm::vec4 rippleColor{1.0f};
    float rippleScale = 0.6f;
    float rippleSpeed = 0.5f;
    float waveHeight = 0.06f;
    bool operator==(const MaterialParams&) const = default;
};

/// Something the scene wants drawn, before sorting.
struct DrawItem {
    const Mesh* mesh = nullptr;
    /// What its shadow is cast from: the same shape with fewer facets, or the mesh itself.
    const Mesh* shadowMesh = nullptr;
    MaterialParams material;
    RenderQueue queue = RenderQueue::Opaque;
    bool castShadows = true;
    InstanceData instance;
    /// Camera-space depth of its centre (sorts transparent items back to front).
    float depth = 0.0f;
};

/// A run of instances drawn by one instanced call: `instanceCount` copies of `mesh` from
/// `RenderFrame::instances[firstInstance]` on.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Mesh* shadowMesh = nullptr;
    MaterialParams material;
    RenderQueue queue = RenderQueue::Opaque;
    bool castShadows = true;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    bool operator==(const DrawBatch&) const = default;
};

/// A camera-facing disc of a particle system.
struct ParticleInstance {
    glm::vec4 positionSize{0.0f};  // world position, size (diameter)
    glm::vec4 color{1.0f};
    bool operator==(const ParticleInstance&) const = default;
};

/// One camera's view of the frame.
struct CameraFrame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    /// Normalised viewport (x, y, width, height), bottom-left origin.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClearFlags clear = CameraClearFlags::Sky;
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    /// Opaque and water batches sorted by material and mesh, then transparent ones back to front.
    std::vector<DrawBatch> batches;
    /// Back to front.
    std::vector<ParticleInstance> particles;
    bool shadows = false;
    /// World to the light's clip space, fitted to what this camera sees.
    glm::mat4 shadowMatrix{1.0f};
    /// The shadow blur radius in shadow-map texels, and one texel's size in world units.
    float shadowBlurTexels = 1.0f;
    float shadowTexelWorld = 0.01f;
    /// Indices into `RenderFrame::ui` of the world-space canvases, drawn with this camera's world.
    std::vector<std::uint32_t> worldCanvases;
    bool operator==(const CameraFrame&) const = default;
};

struct LightFrame {
    bool present = false;
    /// The way the light travels (the light object's forward).
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{1.0f};  // colour times intensity
    bool shadows = false;
    float shadowStrength = 0.6f;
    bool operator==(const LightFrame&) const = default;
};

struct EnvironmentFrame {
    glm::vec3 skyTop{0.35f, 0.68f, 0.95f};
    glm::vec3 skyHorizon{0.86f, 0.94f, 1.0f};
    glm::vec3 skyGround{0.93f, 0.9f, 0.84f};
    glm::vec3 ambientSky{0.62f, 0.7f, 0.8f};
    glm::vec3 ambientGround{0.52f, 0.47f, 0.42f};
    glm::vec3 fogColor{0.86f, 0.94f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    bool operator==(const EnvironmentFrame&) const = default;
};

/// Everything one frame draws, collected from the scene and sorted; the renderer only reads it.
/// Side of the square shadow map, in texels.
constexpr int kShadowMapSize = 1024;

struct RenderFrame {
    int width = 0;
    int height = 0;
    /// Game time in seconds (water and other animated surfaces).
    float time = 0.0f;
    EnvironmentFrame environment;
    LightFrame light;
    std::vector<InstanceData> instances;
    /// In drawing order (by camera depth).
    std::vector<CameraFrame> cameras;
    /// Every canvas of the frame: world-space ones are drawn by the cameras that list them, screen-space
    /// ones after every camera in `screenCanvases` order.
    std::vector<UiCanvasDraw> ui;
    std::vector<std::uint32_t> screenCanvases;
    /// Meshes made by game code, held until the frame is no longer drawn.
    std::vector<std::shared_ptr<const Mesh>> heldMeshes;

    void Clear();
};

/// Whether two frames show the same picture: everything but the clock, which only the water reads.
bool SamePicture(const RenderFrame& a, const RenderFrame& b);

}  // namespace Platform
