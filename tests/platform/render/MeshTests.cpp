/*
 * Checks the geometry of the primitive meshes and which shapes share one. The first test walks a
 * table of shapes, builds a mesh for each, and tests its bounds, triangle winding and normals; for
 * closed shapes it also pairs up edges to find holes. The second asks the shared mesh store for
 * related shapes and compares addresses and scales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/gtx/string_cast.hpp>

#include "platform/render/Mesh.h"

namespace {

using Platform::Mesh;
using Platform::Meshes;
using Platform::MeshShape;
using Platform::PrimitiveType;

using Key = std::tuple<long, long, long>;

// Rounds to steps of 0.0001 so that vertices at one place get the same key even when a hard edge
// stores them twice with different normals; -0.5 becomes -5000.
Key Quantise(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

struct Case {
    const char* name;
    MeshShape shape;
    // A closed shape is judged outwards from its centre and must have no open edges; an open one
    // is judged against straight up.
    bool closed;
};

const Case kCases[] = {
    {"box", {PrimitiveType::Box, {1, 2, 3}, 0.1f}, true},
    {"rounded box", {PrimitiveType::RoundedBox, {2, 0.5f, 3}, 0.2f}, true},
    {"rounded box, radius past the thinnest side", {PrimitiveType::RoundedBox, {1, 0.3f, 1}, 0.5f}, true},
    {"sphere", {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, 0.1f}, true},
    {"cylinder", {PrimitiveType::Cylinder, {1, 2, 1}, 0.1f}, true},
    {"capsule", {PrimitiveType::Capsule, {0.4f, 1.2f, 0.4f}, 0.1f}, true},
    {"capsule shorter than it is wide", {PrimitiveType::Capsule, {0.6f, 0.2f, 0.6f}, 0.1f}, true},
    {"cone", {PrimitiveType::Cone, {1, 1.5f, 1}, 0.1f}, true},
    {"plane", {PrimitiveType::Plane, {4, 1, 2}, 0.1f}, false},
};

// Winding, normals, size and closure are what the renderer relies on: it culls back faces, lights by the
// normals, scales by the shape and casts shadows from closed shells.
TEST(MeshTest, EveryPrimitiveFacesOutwardFillsItsSizeAndIsClosed) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Mesh> mesh = Meshes::Build(c.shape);
        const auto& v = mesh->vertices();
        const auto& idx = mesh->indices();
        ASSERT_FALSE(idx.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        // Indices are checked first, as the loops below use them to reach into v unchecked.
        for (std::uint32_t i : idx) ASSERT_LT(i, v.size());

        glm::vec3 expectedMax = glm::abs(c.shape.size) * 0.5f;
        if (c.shape.type == PrimitiveType::Plane) expectedMax.y = 0.0f;
        if (c.shape.type == PrimitiveType::Capsule)  // never shorter than its two caps
            expectedMax.y = std::max(expectedMax.y, 0.5f * std::min(c.shape.size.x, c.shape.size.z));
        EXPECT_LT(glm::length(mesh->boundsMax() - expectedMax), 1e-4f) << glm::to_string(mesh->boundsMax());
        // Adding the maximum gives zero only if the bounds are centred on the origin.
        EXPECT_LT(glm::length(mesh->boundsMin() + expectedMax), 1e-4f) << glm::to_string(mesh->boundsMin());

        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, cc = v[idx[t + 2]].position;
            const glm::vec3 n = glm::cross(b - a, cc - a);
            // These closed shapes are convex around the origin, so a triangle's midpoint points
            // outwards. The strict comparison below also rejects triangles of zero area.
            const glm::vec3 out = c.closed ? (a + b + cc) / 3.0f : glm::vec3(0, 1, 0);
            ASSERT_GT(glm::dot(n, out), 0.0f) << "triangle " << t / 3 << " faces inwards";
            for (int k = 0; k < 3; ++k) {
                ASSERT_GT(
                    glm::dot(v[idx[t + k]].normal, c.closed ? v[idx[t + k]].position : glm::vec3(0, 1, 0)),
                    -1e-5f)
                    << "vertex normal faces inwards";
                ASSERT_NEAR(glm::length(v[idx[t + k]].normal), 1.0f, 1e-4f);
            }
            // Edges are directed and keyed by position, so a neighbour with the same winding
            // supplies the reverse.
            edges[{Quantise(a), Quantise(b)}]++;
            edges[{Quantise(b), Quantise(cc)}]++;
            edges[{Quantise(cc), Quantise(a)}]++;
        }
        if (!c.closed) continue;
        // A closed, consistently wound shell uses every edge once in each direction.
        int open = 0;
        for (const auto& [edge, count] : edges) {
            const auto reverse = edges.find({edge.second, edge.first});
            if (reverse == edges.end() || reverse->second != count) ++open;
        }
        EXPECT_EQ(open, 0);
    }
}

TEST(MeshTest, SharedMeshesStretchUnitShapesAndBuildRoundedOnesAtTheirSize) {
    const MeshShape small{PrimitiveType::Box, {1, 1, 1}, 0.1f};
    const MeshShape large{PrimitiveType::Box, {3, 1, 2}, 0.1f};
    // Boxes are stretched from a single mesh, with the size carried by MeshScale. Stretching a
    // rounded box would distort its corners, hence a mesh per size and a scale of 1 below.
    EXPECT_EQ(&Meshes::Get(small), &Meshes::Get(large));
    EXPECT_EQ(large.MeshScale(), glm::vec3(3, 1, 2));

    const MeshShape floorA{PrimitiveType::RoundedBox, {4, 0.5f, 6}, 0.15f};
    const MeshShape floorB{PrimitiveType::RoundedBox, {4, 0.5f, 8}, 0.15f};
    EXPECT_EQ(&Meshes::Get(floorA), &Meshes::Get(MeshShape{PrimitiveType::RoundedBox, {4, 0.5f, 6}, 0.15f}));
    EXPECT_NE(&Meshes::Get(floorA), &Meshes::Get(floorB));
    EXPECT_EQ(floorA.MeshScale(), glm::vec3(1.0f));
    // A capsule keeps round caps: only its width is stretched to make it oval.
    const MeshShape capsule{PrimitiveType::Capsule, {0.4f, 1, 0.2f}, 0.1f};
    // Width 0.4 over depth 0.2 gives 2; the height stays unscaled.
    EXPECT_EQ(capsule.MeshScale(), glm::vec3(2, 1, 1));
}

}  // namespace
