#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace Platform {

namespace {

constexpr std::array<std::pair<PrimitiveType, const char*>, 7> kNames{{
    {PrimitiveType::Box, "Box"},
    {PrimitiveType::RoundedBox, "RoundedBox"},
    {PrimitiveType::Sphere, "Sphere"},
    {PrimitiveType::Cylinder, "Cylinder"},
    {PrimitiveType::Capsule, "Capsule"},
    {PrimitiveType::Cone, "Cone"},
    {PrimitiveType::Plane, "Plane"},
}};

// Low-poly detail: enough facets to read as round at phone size, few enough to look deliberate. Small
// parts (a walker's legs, eyes) get fewer: nobody sees their facets, and crowds of them stay cheap.
struct Detail {
    int segments;  // around the vertical axis
    int rings;     // from pole to pole, even
};
// Segments come in fours or sixes so the widest ring reaches the box on both axes. A walker's head and body
// are about half a metre: at phone size eight segments read as round. Limbs, eyes and buttons get six. The
// last level only casts shadows: soft shadows never show the facets of a six-sided ring.
constexpr Detail kDetails[] = {{16, 10}, {12, 6}, {8, 4}, {6, 4}, {6, 2}};
constexpr int kShadowLevel = 4;
constexpr int kEdgeSteps = 2;    // rounded-box steps per 45 degrees of an edge
constexpr int kPlaneCells = 24;  // per side, so water can ripple its vertices

int DetailLevel(const glm::vec3& size) {
    const float extent = std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)});
    return extent >= 1.0f ? 0 : (extent >= 0.5f ? 1 : (extent >= 0.35f ? 2 : 3));
}

/// Collects triangles of a convex shape centred on the origin, turning each to face outwards.
class Builder {
public:
    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n) {
        _vertices.push_back({p, n});
        return static_cast<std::uint32_t>(_vertices.size() - 1);
    }
    // Degenerate triangles (the poles of a sphere) are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 pa = _vertices[a].position, pb = _vertices[b].position, pc = _vertices[c].position;
        const glm::vec3 n = glm::cross(pb - pa, pc - pa);
        if (glm::dot(n, n) < 1e-14f) return;
        const glm::vec3 outward = _up ? glm::vec3(0, 1, 0) : (pa + pb + pc);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        _indices.insert(_indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    /// Flat shapes face +y instead of away from the centre.
    void FaceUp() { _up = true; }
    // Rings repeat their first vertex at the seam and poles repeat one point per segment; welded, each is
    // shaded once, which is most of a small part's cost in a crowd.
    std::unique_ptr<Mesh> Finish() {
        std::map<std::array<long, 6>, std::uint32_t> welded;
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> remap(_vertices.size(), 0);
        std::vector<bool> used(_vertices.size(), false);
        for (std::uint32_t i : _indices) used[i] = true;
        for (std::size_t i = 0; i < _vertices.size(); ++i) {
            if (!used[i]) continue;
            const MeshVertex& v = _vertices[i];
            const auto q = [](float x, float scale) { return std::lround(static_cast<double>(x) * scale); };
            const std::array<long, 6> key{q(v.position.x, 1e5), q(v.position.y, 1e5), q(v.position.z, 1e5),
                                          q(v.normal.x, 1e4),   q(v.normal.y, 1e4),   q(v.normal.z, 1e4)};
            auto [it, added] = welded.try_emplace(key, static_cast<std::uint32_t>(vertices.size()));
            if (added) vertices.push_back(v);
            remap[i] = it->second;
        }
        for (std::uint32_t& index : _indices) index = remap[index];
        return std::make_unique<Mesh>(std::move(vertices), std::move(_indices));
    }

private:
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    bool _up = false;
};

// The six faces as (normal, u, v) with u x v = normal.
constexpr std::array<std::array<glm::vec3, 3>, 6> kFaces{{
    {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
    {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
    {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
    {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
    {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
    {glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
}};

std::unique_ptr<Mesh> BoxMesh(const glm::vec3& half) {
    Builder b;
    for (const auto& [n, u, v] : kFaces) {
        const glm::vec3 c = n * half, du = u * half, dv = v * half;
        const auto i0 = b.Vertex(c - du - dv, n), i1 = b.Vertex(c + du - dv, n);
        const auto i2 = b.Vertex(c + du + dv, n), i3 = b.Vertex(c - du + dv, n);
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish();
}

// Each face is a grid whose lines sit on the flat part's border and then step around the rounding at even
// angles; every grid point is pushed out from the inner box by `radius`.
std::unique_ptr<Mesh> RoundedBoxMesh(const glm::vec3& half, float radius) {
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (r <= 1e-5f) return BoxMesh(half);
    const glm::vec3 inner = half - glm::vec3(r);
    std::vector<float> steps;  // offsets past the flat part, 0 .. r
    for (int k = 0; k <= kEdgeSteps; ++k)
        steps.push_back(r * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) / kEdgeSteps));
    auto axisValues = [&](float innerHalf) {
        std::vector<float> values;
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) values.push_back(-innerHalf - *it);
        for (float s : steps) values.push_back(innerHalf + s);
        return values;
    };
    Builder b;
    for (const auto& [n, u, v] : kFaces) {
        const std::vector<float> us = axisValues(glm::dot(glm::abs(u), inner));
        const std::vector<float> vs = axisValues(glm::dot(glm::abs(v), inner));
        const glm::vec3 onFace = n * glm::dot(glm::abs(n), half);
        std::vector<std::uint32_t> grid;
        for (float fv : vs) {
            for (float fu : us) {
                const glm::vec3 q = onFace + u * fu + v * fv;
                const glm::vec3 core = glm::clamp(q, -inner, inner);
                const glm::vec3 normal = glm::normalize(q - core);
                grid.push_back(b.Vertex(core + normal * r, normal));
            }
        }
        const std::size_t w = us.size();
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::size_t i = 0; i + 1 < w; ++i) {
                b.Quad(grid[j * w + i], grid[j * w + i + 1], grid[(j + 1) * w + i + 1],
                       grid[(j + 1) * w + i]);
            }
        }
    }
    return b.Finish();
}

glm::vec3 Around(float angle) {
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

std::unique_ptr<Mesh> SphereMesh(float radius, Detail d) {
    Builder b;
    std::vector<std::uint32_t> grid;
    for (int i = 0; i <= d.rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(d.rings);
        for (int j = 0; j <= d.segments; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(d.segments);
            const glm::vec3 n = Around(phi) * std::sin(theta) + glm::vec3(0, std::cos(theta), 0);
            grid.push_back(b.Vertex(n * radius, n));
        }
    }
    const int w = d.segments + 1;
    for (int i = 0; i < d.rings; ++i) {
        for (int j = 0; j < d.segments; ++j) {
            b.Quad(grid[i * w + j], grid[i * w + j + 1], grid[(i + 1) * w + j + 1], grid[(i + 1) * w + j]);
        }
    }
    return b.Finish();
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float facing, int segments) {
    const glm::vec3 n(0, facing, 0);
    const auto centre = b.Vertex({0, y, 0}, n);
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
        rim.push_back(b.Vertex(Around(phi) * radius + glm::vec3(0, y, 0), n));
    }
    for (int j = 0; j < segments; ++j) b.Triangle(centre, rim[j], rim[j + 1]);
}

std::unique_ptr<Mesh> CylinderMesh(float radius, float halfHeight, int segments) {
    Builder b;
    std::vector<std::uint32_t> bottom, top;
    for (int j = 0; j <= segments; ++j) {
        const glm::vec3 n =
            Around(glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments));
        bottom.push_back(b.Vertex(n * radius - glm::vec3(0, halfHeight, 0), n));
        top.push_back(b.Vertex(n * radius + glm::vec3(0, halfHeight, 0), n));
    }
    for (int j = 0; j < segments; ++j) b.Quad(bottom[j], bottom[j + 1], top[j + 1], top[j]);
    Cap(b, radius, halfHeight, 1.0f, segments);
    Cap(b, radius, -halfHeight, -1.0f, segments);
    return b.Finish();
}

std::unique_ptr<Mesh> ConeMesh(float radius, float halfHeight, int segments) {
    Builder b;
    const float slope = radius / (2.0f * halfHeight);
    for (int j = 0; j < segments; ++j) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(j + 1) / static_cast<float>(segments);
        const glm::vec3 n0 = glm::normalize(Around(a0) + glm::vec3(0, slope, 0));
        const glm::vec3 n1 = glm::normalize(Around(a1) + glm::vec3(0, slope, 0));
        const glm::vec3 nTip = glm::normalize(Around(0.5f * (a0 + a1)) + glm::vec3(0, slope, 0));
        const auto tip = b.Vertex({0, halfHeight, 0}, nTip);
        b.Triangle(b.Vertex(Around(a0) * radius - glm::vec3(0, halfHeight, 0), n0),
                   b.Vertex(Around(a1) * radius - glm::vec3(0, halfHeight, 0), n1), tip);
    }
    Cap(b, radius, -halfHeight, -1.0f, segments);
    return b.Finish();
}

std::unique_ptr<Mesh> CapsuleMesh(float radius, float halfHeight, Detail d) {
    Builder b;
    const float straight = std::max(0.0f, halfHeight - radius);
    const int half = d.rings / 2;
    std::vector<std::uint32_t> grid;
    // Rings from the top pole down; the equator ring appears twice, once per cap, joined by the side.
    for (int i = 0; i <= d.rings + 1; ++i) {
        const int ring = i <= half ? i : i - 1;
        const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(d.rings);
        const float y = i <= half ? straight : -straight;
        for (int j = 0; j <= d.segments; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(d.segments);
            const glm::vec3 n = Around(phi) * std::sin(theta) + glm::vec3(0, std::cos(theta), 0);
            grid.push_back(b.Vertex(n * radius + glm::vec3(0, y, 0), n));
        }
    }
    const int w = d.segments + 1;
    for (int i = 0; i <= d.rings; ++i) {
        for (int j = 0; j < d.segments; ++j) {
            b.Quad(grid[i * w + j], grid[i * w + j + 1], grid[(i + 1) * w + j + 1], grid[(i + 1) * w + j]);
        }
    }
    return b.Finish();
}

std::unique_ptr<Mesh> PlaneMesh(int cells = kPlaneCells) {
    Builder b;
    b.FaceUp();
    std::vector<std::uint32_t> grid;
    const auto n = static_cast<float>(cells);
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            const float x = static_cast<float>(j) / n - 0.5f;
            const float z = static_cast<float>(i) / n - 0.5f;
            grid.push_back(b.Vertex({x, 0, z}, {0, 1, 0}));
        }
    }
    const int w = cells + 1;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            b.Quad(grid[i * w + j], grid[i * w + j + 1], grid[(i + 1) * w + j + 1], grid[(i + 1) * w + j]);
        }
    }
    return b.Finish();
}

float CapsuleRadius(const glm::vec3& size) {
    return 0.5f * std::max(1e-4f, std::min(size.x, size.z));
}

bool BuiltAtSize(PrimitiveType type) {
    return type == PrimitiveType::RoundedBox || type == PrimitiveType::Capsule;
}

constexpr int kCoarsest = 2;

// The mesh `Get` shares: unit meshes for shapes that stretch, sized ones for rounded shapes.
std::unique_ptr<Mesh> BuildShared(const MeshShape& shape, int level) {
    const Detail d = kDetails[level];
    switch (shape.type) {
        case PrimitiveType::Box:
            return BoxMesh(glm::vec3(0.5f));
        case PrimitiveType::RoundedBox:
            return RoundedBoxMesh(glm::abs(shape.size) * 0.5f, shape.radius);
        case PrimitiveType::Sphere:
            return SphereMesh(0.5f, d);
        case PrimitiveType::Cylinder:
            return CylinderMesh(0.5f, 0.5f, d.segments);
        case PrimitiveType::Capsule: {
            const float r = CapsuleRadius(glm::abs(shape.size));
            return CapsuleMesh(r, std::max(r, 0.5f * std::abs(shape.size.y)), d);
        }
        case PrimitiveType::Cone:
            return ConeMesh(0.5f, 0.5f, d.segments);
        case PrimitiveType::Plane:
            return PlaneMesh();
    }
    return BoxMesh(glm::vec3(0.5f));
}

int Millimetres(float v) {
    return static_cast<int>(std::lround(v * 1000.0f));
}

}  // namespace

void Codec<PrimitiveType>::Read(const Json& j, PrimitiveType& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a primitive name (string), found " + DescribeJsonType(j));
    const std::string name = j.get<std::string>();
    for (const auto& [type, text] : kNames) {
        if (name == text) {
            v = type;
            return;
        }
    }
    c.Fail("unknown primitive '" + name +
           "' (expected Box, RoundedBox, Sphere, Cylinder, Capsule, Cone or Plane)");
}

Json Codec<PrimitiveType>::Write(const PrimitiveType& v) {
    for (const auto& [type, text] : kNames) {
        if (type == v) return text;
    }
    return "Box";
}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)) {
    static std::uint32_t next = 0;
    _id = ++next;
    if (_vertices.empty()) return;
    _min = _max = _vertices.front().position;
    for (const MeshVertex& v : _vertices) {
        _min = glm::min(_min, v.position);
        _max = glm::max(_max, v.position);
    }
}

glm::vec3 MeshShape::MeshScale() const {
    switch (type) {
        case PrimitiveType::RoundedBox:
            return glm::vec3(1.0f);
        case PrimitiveType::Capsule: {
            const float d = 2.0f * CapsuleRadius(glm::abs(size));
            return {std::abs(size.x) / d, 1.0f, std::abs(size.z) / d};
        }
        case PrimitiveType::Plane:
            return {size.x, 1.0f, size.z};
        default:
            return size;
    }
}

namespace {
const Mesh& Shared(const MeshShape& shape, int level) {
    static std::map<std::tuple<int, int, int, int, int>, std::unique_ptr<Mesh>> cache;
    std::tuple<int, int, int, int, int> key{static_cast<int>(shape.type), level, 0, 0, 0};
    if (BuiltAtSize(shape.type)) {
        const glm::vec3 s = glm::abs(shape.size);
        const bool rounded = shape.type == PrimitiveType::RoundedBox;
        // A capsule's mesh depends only on its radius and height.
        key = {static_cast<int>(shape.type), Millimetres(rounded ? s.x : 2.0f * CapsuleRadius(s)),
               Millimetres(s.y), Millimetres(rounded ? s.z : 0.0f),
               rounded ? Millimetres(shape.radius) : level};
    }
    auto& slot = cache[key];
    if (!slot) slot = BuildShared(shape, level);
    return *slot;
}
}  // namespace

const Mesh& Meshes::Get(const MeshShape& shape) {
    return Shared(shape, DetailLevel(shape.size));
}

const Mesh& Meshes::GetCoarse(const MeshShape& shape) {
    // Small parts cast their shadow from the coarsest ring; big ones keep their own shape.
    return Shared(shape, DetailLevel(shape.size) >= 2 ? kShadowLevel : kCoarsest);
}

const Mesh& Meshes::Plane(int cells) {
    static std::map<int, std::unique_ptr<Mesh>> cache;
    auto& slot = cache[std::clamp(cells, 1, 256)];
    if (!slot) slot = PlaneMesh(std::clamp(cells, 1, 256));
    return *slot;
}

std::unique_ptr<Mesh> Meshes::Build(const MeshShape& shape) {
    std::unique_ptr<Mesh> shared = BuildShared(shape, DetailLevel(shape.size));
    const glm::vec3 scale = shape.MeshScale();
    if (scale == glm::vec3(1.0f)) return shared;
    std::vector<MeshVertex> vertices = shared->vertices();
    const glm::vec3 safe = glm::max(glm::abs(scale), glm::vec3(1e-6f));
    for (MeshVertex& v : vertices) {
        v.position *= scale;
        v.normal = glm::normalize(v.normal / safe);
    }
    return std::make_unique<Mesh>(std::move(vertices), shared->indices());
}

}  // namespace Platform
