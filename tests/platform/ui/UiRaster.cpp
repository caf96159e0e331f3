/*
 * Draws UI canvases on the CPU into an RGBA8 picture and saves pixels as PNG files. Rasterize puts
 * the screen canvases in paint order and walks their commands triangle by triangle, testing pixels
 * with Edge and reading textures through Sample. Blending happens in a float buffer that is turned
 * into bytes once, at the end, so rounding does not build up over layers. Vertices count y up from
 * the bottom while the buffer's rows run from the top, so the row is flipped where a pixel is
 * written.
 */
#include "platform/ui/UiRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/Texture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace UiTest {

namespace {
// A missing or empty texture counts as opaque white, so an untextured command shows its plain
// vertex colour. Coordinates outside 0..1 are clamped to the border and do not repeat.
glm::vec4 Sample(const Platform::Texture* texture, glm::vec2 uv) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return glm::vec4(1.0f);
    // Texel centres lie at half steps, hence the 0.5: with a width of 4, u = 0.5 gives x = 1.5, an
    // even mix of texels 1 and 2.
    const float x = std::clamp(uv.x, 0.0f, 1.0f) * texture->width - 0.5f;
    const float y = std::clamp(uv.y, 0.0f, 1.0f) * texture->height - 0.5f;
    // Must be floor and not a bare cast: at u = 0, x is -0.5, which a cast would turn into 0 and
    // leave fx negative. Floor gives -1 and fx = 0.5, and the clamp in texel makes both neighbours
    // texel 0.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, texture->width - 1);
        ty = std::clamp(ty, 0, texture->height - 1);
        const std::uint8_t* p = &texture->pixels[(static_cast<std::size_t>(ty) * texture->width + tx) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    return glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), fx),
                    glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx), fy);
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to b
// with y up. For (0,0), (4,0), (0,3) it is 4 * 3 = 12.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

Picture Rasterize(const std::vector<Platform::UiCanvasDraw>& draws, int width, int height,
                  std::uint32_t background) {
    // The background is packed as 0xRRGGBBAA, so 0x202830FF starts each pixel at 32, 40, 48, 255
    // over 255.
    std::vector<glm::vec4> color(static_cast<std::size_t>(width) * height,
                                 glm::vec4((background >> 24) & 255, (background >> 16) & 255,
                                           (background >> 8) & 255, background & 255) /
                                     255.0f);
    std::vector<const Platform::UiCanvasDraw*> order;
    for (const auto& d : draws) {
        if (!d.worldSpace) order.push_back(&d);
    }
    // Stable, so canvases with the same sortingOrder keep their order in `draws` and the later one
    // is painted on top.
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Platform::UiCanvasDraw* draw : order) {
        for (const Platform::UiDrawCommand& command : draw->commands) {
            // Indices left over after the last full triple are ignored.
            for (std::uint32_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount;
                 i += 3) {
                // at() makes an index outside its list throw instead of reading stray memory.
                const Platform::UiVertex& a = draw->vertices.at(draw->indices.at(i));
                const Platform::UiVertex& b = draw->vertices.at(draw->indices.at(i + 1));
                const Platform::UiVertex& c = draw->vertices.at(draw->indices.at(i + 2));
                const float area = Edge(a.position, b.position, c.position);
                // A triangle without area covers nothing, and the weights below divide by this
                // value.
                if (std::abs(area) < 1e-8f) continue;
                // The bounding box is cut to the picture. A triangle wholly outside ends up with
                // an empty range, so the loops do not run.
                const int x0 = std::max(
                    0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
                const int x1 = std::min(
                    width - 1,
                    static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
                const int y0 = std::max(
                    0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
                const int y1 = std::min(
                    height - 1,
                    static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        // Just off the pixel's centre, so a centre on the edge two triangles share
                        // (a quad's diagonal) is drawn by one of them, not blended twice.
                        const glm::vec2 p{x + 0.5f + 1e-3f, y + 0.5f + 2e-3f};
                        // Dividing by the signed area makes the weights positive inside for both
                        // windings, so mirrored triangles are drawn too. They add up to 1.
                        const float wa = Edge(b.position, c.position, p) / area;
                        const float wb = Edge(c.position, a.position, p) / area;
                        const float wc = Edge(a.position, b.position, p) / area;
                        if (wa < 0 || wb < 0 || wc < 0) continue;
                        const glm::vec2 uv = a.uv * wa + b.uv * wb + c.uv * wc;
                        const glm::vec4 vertex = a.color * wa + b.color * wb + c.color * wc;
                        glm::vec4 src;
                        if (command.shading == Platform::UiShading::SdfText) {
                            const float d = Sample(command.texture, uv).a;
                            const float s = command.sdfSmoothing;
                            // A smooth step across the outline. With s = 0.1, a distance of 0.4
                            // gives 0, 0.5 gives half coverage and 0.6 gives full; 0.55 gives t =
                            // 0.75 and about 0.84.
                            const float t = std::clamp((d - (0.5f - s)) / (2.0f * s), 0.0f, 1.0f);
                            src = glm::vec4(glm::vec3(vertex), vertex.a * t * t * (3.0f - 2.0f * t));
                        } else {
                            src = Sample(command.texture, uv) * vertex;
                        }
                        glm::vec4& dst = color[static_cast<std::size_t>(height - 1 - y) * width + x];
                        // White at alpha 0.5 over opaque black gives grey 0.5, and alpha 0.5 + 1 *
                        // 0.5 = 1.
                        dst = glm::vec4(glm::vec3(src) * src.a + glm::vec3(dst) * (1.0f - src.a),
                                        src.a + dst.a * (1.0f - src.a));
                    }
                }
            }
        }
    }
    Picture out{width, height, {}};
    out.pixels.reserve(color.size() * 4);
    for (const glm::vec4& c : color) {
        // Clamped before the cast, as vertex colours may leave 0..1; the added 0.5 rounds to
        // nearest, so 0.5 becomes 128.
        for (int k = 0; k < 4; ++k)
            out.pixels.push_back(static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f));
    }
    return out;
}

void WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    // A bare file name has no parent, and an empty path cannot be created as a folder.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace UiTest
