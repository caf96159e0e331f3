#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/data/Fields.h"

namespace Platform {

/// The shapes the engine builds itself; the game's low-poly look needs nothing else.
enum class PrimitiveType : std::uint8_t { Box, RoundedBox, Sphere, Cylinder, Capsule, Cone, Plane };

/// Authored by name ("RoundedBox"); unknown names are errors.
template <>
struct Codec<PrimitiveType> {
    static void Read(const Json& j, PrimitiveType& v, ReadContext& c);
    static Json Write(const PrimitiveType& v);
};

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

/// Triangles in the object's own space, wound so that (b - a) x (c - a) points out of the surface (the
/// renderer culls the other side). Immutable once made; `id` keys the renderer's copy of it.
class Mesh {
public:
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    const std::vector<MeshVertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    const glm::vec3& boundsMin() const { return _min; }
    const glm::vec3& boundsMax() const { return _max; }
    /// Unique in the process, never reused.
    std::uint32_t id() const { return _id; }

private:
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    glm::vec3 _min{0.0f}, _max{0.0f};
    std::uint32_t _id;
};

/// A primitive and its measures. Every primitive is centred on its object, fills a box of `size` (y up),
/// and rounds its vertical edges and corners by `radius` (RoundedBox only). A Plane lies flat at y = 0
/// facing up; a Cone stands on its base with the tip up; Cylinder and Capsule stand along y (the capsule's
/// caps are half spheres as wide as its thinner side).
struct MeshShape {
    PrimitiveType type = PrimitiveType::Box;
    glm::vec3 size{1.0f};
    float radius = 0.1f;

    /// The scale the renderer applies to `Meshes::Get(*this)` to give `size`: unit meshes are stretched,
    /// rounded ones are built at their size so their rounding stays round.
    glm::vec3 MeshScale() const;
};

/// Procedural meshes, each shape built once and kept for the process.
class Meshes {
public:
    /// The shared mesh of the shape (sizes closer than a millimetre share one).
    static const Mesh& Get(const MeshShape& shape);
    /// The same shape with the fewest facets: what shadows are cast from, where nobody sees facets.
    static const Mesh& GetCoarse(const MeshShape& shape);
    /// The unit Plane with `cells` by `cells` quads (the shared one has 24): water drawn with coarser waves.
    static const Mesh& Plane(int cells);
    /// A new mesh of the shape at its size, not shared.
    static std::unique_ptr<Mesh> Build(const MeshShape& shape);
};

}  // namespace Platform
