#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Platform {

struct Texture;

/// One corner of a UI triangle. Screen-space canvases give pixels with the origin at the bottom left;
/// world-space canvases give positions in the canvas's own plane, placed by `UiCanvasDraw::toWorld`.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};  // (0, 0) is the left end of the texture's first row (its top); v grows down the rows
    glm::vec4 color{1.0f};  // straight (not premultiplied) alpha
    bool operator==(const UiVertex&) const = default;
};

/// How a run of triangles is shaded.
enum class UiShading : std::uint8_t {
    Sprite,   // texture (or plain white when it has none) times vertex colour
    SdfText,  // the texture's alpha is a signed distance field: 0.5 is the glyph's edge
};

/// A run of indexed triangles that share a texture, shading and clip rectangle. Triangles may wind either
/// way (a mirrored element turns them over): draw them without face culling.
struct UiDrawCommand {
    const Texture* texture = nullptr;  // null: plain white
    UiShading shading = UiShading::Sprite;
    float sdfSmoothing = 0.1f;  // SdfText: half-width of the edge's blend in distance units
    bool clip = false;          // clip to clipRect (pixels, bottom-left origin; screen-space canvases only)
    glm::vec4 clipRect{0.0f};   // x, y, width, height
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool operator==(const UiDrawCommand&) const = default;
};

/// Everything one canvas draws this frame, in drawing order (back to front).
struct UiCanvasDraw {
    bool worldSpace = false;
    glm::mat4 toWorld{1.0f};  // world-space canvases: canvas plane to world
    int sortingOrder = 0;     // screen-space canvases are drawn in this order, after the world
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    bool operator==(const UiCanvasDraw&) const = default;
};

/// What the renderer asks for the UI each frame. The UI facility implements it and registers itself with
/// `Engine::SetUiDrawSource`; the renderer draws world-space canvases with the world and screen-space ones
/// on top, sorted by `sortingOrder`.
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    /// Appends this frame's canvases for a screen of the given pixel size.
    virtual void CollectUiDraws(int screenWidth, int screenHeight, std::vector<UiCanvasDraw>& out) = 0;
};

}  // namespace Platform
