#pragma once

#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class RenderSystem;

/// Draws a mesh at its object's transform with a material. The mesh is a primitive (`mesh`, `size`,
/// `radius`; see `MeshShape`) unless game code gives one of its own (`SetCustomMesh`). Authored:
/// `{"type": "MeshRenderer", "mesh": "RoundedBox", "size": [4, 0.5, 6], "radius": 0.15,
///   "material": "materials/Floor.json", "color": "#FFFFFF", "castShadows": true}`.
/// Renderers without a material draw nothing. Objects moved by physics are drawn where they are between
/// two fixed steps (interpolated), so motion stays smooth at any frame rate.
class MeshRenderer final : public Component {
public:
    PLATFORM_TYPE(MeshRenderer)

    PrimitiveType mesh = PrimitiveType::Box;
    glm::vec3 size{1.0f};
    float radius = 0.1f;
    Ref<Material> material;
    /// Multiplies the material's colour, per renderer (walkers of one material in many colours).
    Color color;
    bool castShadows = true;

    void Reflect(Fields& fields) override;

    /// The shape the authored fields describe.
    MeshShape shape() const { return {mesh, size, radius}; }
    /// The mesh drawn: the custom one, or the shared primitive of `shape()`.
    const Mesh& sharedMesh() const;
    /// What the shadow is cast from: the primitive with the fewest facets, or the custom mesh.
    const Mesh& shadowMesh() const;
    /// Draws this mesh, unscaled, instead of the primitive; null goes back to the primitive.
    void SetCustomMesh(std::shared_ptr<const Mesh> mesh) { _custom = std::move(mesh); }
    const std::shared_ptr<const Mesh>& customMesh() const { return _custom; }
    /// Object space to world, with the primitive's own scale.
    glm::mat4 MeshToWorld() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::shared_ptr<const Mesh> _custom;
    mutable const Mesh* _cached = nullptr;
    mutable const Mesh* _cachedCoarse = nullptr;
    mutable MeshShape _cachedShape;
    RenderSystem* _registeredIn = nullptr;
    std::size_t _slot = 0;
};

}  // namespace Platform
