#pragma once

#include <span>

#include <glm/glm.hpp>

#include "platform/scene/Color.h"
#include "platform/ui/UiDrawList.h"

namespace Platform {

/// Appends a graphic's triangles to its canvas's draw: positions are given in the element's own space and
/// moved to canvas space by the current transform; consecutive runs with the same texture, shading and
/// smoothing share one command.
class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiCanvasDraw& out) : _out(out) {}

    void SetTransform(const glm::mat3& localToCanvas) { _transform = localToCanvas; }
    const glm::mat3& transform() const { return _transform; }
    void SetMaterial(const Texture* texture, UiShading shading = UiShading::Sprite,
                     float sdfSmoothing = 0.1f);

    /// An axis-aligned quad in local space; `uvMin` goes with `min` (bottom left), `uvMax` with `max`.
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const glm::vec4& color);
    /// A convex polygon, fanned from its first point.
    void AddPolygon(std::span<const glm::vec2> positions, std::span<const glm::vec2> uvs,
                    const glm::vec4& color);

    static glm::vec4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

private:
    std::uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, const glm::vec4& color);
    UiDrawCommand& Command();

    UiCanvasDraw& _out;
    glm::mat3 _transform{1.0f};
    const Texture* _texture = nullptr;
    UiShading _shading = UiShading::Sprite;
    float _smoothing = 0.1f;
};

}  // namespace Platform
