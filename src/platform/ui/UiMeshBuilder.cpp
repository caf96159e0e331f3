/*
 * Writes quads and polygons into a canvas's vertex, index and command arrays. The transform and
 * material are current state: each shape uses whatever was set last, so both must be set before
 * the shape is added. A shape first picks its command, then appends vertices and indices and
 * raises that command's index count.
 */
#include "platform/ui/UiMeshBuilder.h"

namespace Platform {

void UiMeshBuilder::SetMaterial(const Texture* texture, UiShading shading, float sdfSmoothing) {
    _texture = texture;
    _shading = shading;
    _smoothing = sdfSmoothing;
}

// Reuses the last command only if its material matches and its run ends exactly where the next
// index goes. The returned reference lasts until another command is pushed.
UiDrawCommand& UiMeshBuilder::Command() {
    if (!_out.commands.empty()) {
        UiDrawCommand& last = _out.commands.back();
        const bool same = last.texture == _texture && last.shading == _shading &&
                          (_shading != UiShading::SdfText || last.sdfSmoothing == _smoothing);
        if (same && last.firstIndex + last.indexCount == _out.indices.size()) return last;
    }
    UiDrawCommand command;
    command.texture = _texture;
    command.shading = _shading;
    command.sdfSmoothing = _smoothing;
    command.firstIndex = static_cast<std::uint32_t>(_out.indices.size());
    _out.commands.push_back(command);
    return _out.commands.back();
}

std::uint32_t UiMeshBuilder::AddVertex(const glm::vec2& position, const glm::vec2& uv,
                                       const glm::vec4& color) {
    const glm::vec3 p = _transform * glm::vec3(position, 1.0f);
    _out.vertices.push_back(UiVertex{{p.x, p.y}, uv, color});
    return static_cast<std::uint32_t>(_out.vertices.size() - 1);
}

void UiMeshBuilder::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                            const glm::vec2& uvMax, const glm::vec4& color) {
    // Written as negated comparisons so that NaN sizes are dropped along with empty and inverted
    // quads.
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    UiDrawCommand& command = Command();
    const std::uint32_t a = AddVertex(min, uvMin, color);
    const std::uint32_t b = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    const std::uint32_t c = AddVertex(max, uvMax, color);
    const std::uint32_t d = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    // Two triangles share the diagonal from a to c, so four vertices serve six indices.
    _out.indices.insert(_out.indices.end(), {a, b, c, a, c, d});
    command.indexCount += 6;
}

void UiMeshBuilder::AddPolygon(std::span<const glm::vec2> positions, std::span<const glm::vec2> uvs,
                               const glm::vec4& color) {
    // Rejected before a command is chosen, so bad input leaves no empty command behind.
    if (positions.size() < 3 || uvs.size() != positions.size()) return;
    UiDrawCommand& command = Command();
    const std::uint32_t first = AddVertex(positions[0], uvs[0], color);
    for (std::size_t i = 1; i < positions.size(); ++i) AddVertex(positions[i], uvs[i], color);
    // Five points give (0,1,2), (0,2,3) and (0,3,4), offset by `first`: nine indices.
    for (std::uint32_t i = 1; i + 1 < positions.size(); ++i) {
        _out.indices.insert(_out.indices.end(), {first, first + i, first + i + 1});
        command.indexCount += 3;
    }
}

}  // namespace Platform
