/*
 * Turns a sprite, or a plain colour, into triangles for a rect. Populate sets the mesh's material,
 * then picks a builder by image type; a sliced image without borders and a full radial fill end up
 * in the simple builder. The builders measure the sprite in fractions from its bottom left and
 * pass them through UvOf, which flips v.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Platform {

namespace {
// Texture rows run from the top, so v is 0 at the top of the sprite and 1 at its bottom.
glm::vec2 UvOf(const glm::vec2& fraction) {
    return {fraction.x, 1.0f - fraction.y};
}

constexpr float kPi = 3.14159265358979f;

// Where a ray from the middle of the square [-1, 1]^2 at `angle` leaves it.
glm::vec2 SquareEdge(float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    // Dividing by the larger component stretches the unit vector to the square's edge: 30 degrees
    // gives (0.87, 0.5), which becomes (1, 0.58).
    return d / std::max(std::abs(d.x), std::abs(d.y));
}
}  // namespace

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("sprite", _sprite)("imageType", _type)("fillMethod", _fillMethod)("fillOrigin", _fillOrigin)(
        "fillAmount", _fillAmount)("fillClockwise", _fillClockwise)("fillCenter", _fillCenter)(
        "preserveAspect", _preserveAspect);
}

void Image::SetFillAmount(float amount) {
    // NaN needs its own test because it fails both comparisons in clamp and would come out
    // unchanged.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    Sprite* sprite = _sprite.Get();
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // With the anchors closed the parent's size no longer counts, so the size delta is the
    // element's whole size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite->size());
}

float Image::PreferredSize(int axis, float) {
    Sprite* sprite = _sprite.Get();
    return sprite ? sprite->size()[axis] : 0.0f;
}

void Image::Populate(UiMeshBuilder& mesh, const Rect& rect, UiSystem&) {
    Sprite* sprite = _sprite.Get();
    mesh.SetMaterial(sprite ? &sprite->texture() : nullptr);
    const glm::vec4 color = UiMeshBuilder::ToVector(DrawColor());
    switch (_type) {
        case ImageType::Simple:
            PopulateSimple(mesh, rect, color);
            break;
        case ImageType::Sliced:
            if (sprite && sprite->HasBorder()) {
                PopulateSliced(mesh, rect, color);
            } else {
                PopulateSimple(mesh, rect, color);
            }
            break;
        case ImageType::Filled:
            PopulateFilled(mesh, rect, color);
            break;
    }
}

void Image::PopulateSimple(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const {
    Rect r = rect;
    Sprite* sprite = _sprite.Get();
    if (_preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && rect.height > 0) {
        const float spriteAspect = sprite->size().x / sprite->size().y;
        // A rect relatively wider than the sprite limits by height, otherwise width limits. A
        // square sprite in a 200 by 100 rect becomes 100 wide and moves 50 to the right, which
        // centres it.
        if (rect.width / rect.height > spriteAspect) {
            r.width = rect.height * spriteAspect;
            r.x = rect.x + (rect.width - r.width) * 0.5f;
        } else {
            r.height = rect.width / spriteAspect;
            r.y = rect.y + (rect.height - r.height) * 0.5f;
        }
    }
    mesh.AddQuad(r.min(), r.max(), UvOf({0, 0}), UvOf({1, 1}), color);
}

void Image::PopulateSliced(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const {
    // Needs a sprite: Populate comes here only after checking for one with a border.
    const Sprite& sprite = *_sprite;
    const glm::vec2 size = sprite.size();
    glm::vec4 b = sprite.border();  // left, bottom, right, top
    // A rect smaller than the borders shrinks them evenly rather than letting them overlap.
    if (b.x + b.z > rect.width && b.x + b.z > 0) {
        // Borders of 30 and 10 in a rect 20 wide scale by 0.5 to 15 and 5, which leaves the middle
        // column no width.
        const float k = rect.width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > rect.height && b.y + b.w > 0) {
        const float k = rect.height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const float xs[4] = {rect.xMin(), rect.xMin() + b.x, rect.xMax() - b.z, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + b.y, rect.yMax() - b.w, rect.yMax()};
    // Texture cuts use the unshrunk border, so a squeezed corner still shows its whole part of the
    // sprite. A left border of 20 in a sprite 100 wide cuts at 0.2.
    const glm::vec4& pb = sprite.border();
    const float us[4] = {0.0f, pb.x / size.x, 1.0f - pb.z / size.x, 1.0f};
    const float vs[4] = {0.0f, pb.y / size.y, 1.0f - pb.w / size.y, 1.0f};  // as fractions from the bottom
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !_fillCenter) continue;
            mesh.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, UvOf({us[col], vs[row]}),
                         UvOf({us[col + 1], vs[row + 1]}), color);
        }
    }
}

void Image::PopulateFilled(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const {
    const float f = _fillAmount;
    if (f <= 0.0f) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 lo{0.0f}, hi{1.0f};  // the shown part, as fractions of the rect
        // Origin 1 fills from the far end: an amount of 0.25 shows 0.75 to 1. The same fractions
        // cut the texture, so the sprite is uncovered rather than squeezed.
        if (_fillOrigin == 1) {
            lo[axis] = 1.0f - f;
        } else {
            hi[axis] = f;
        }
        mesh.AddQuad(rect.min() + lo * rect.size(), rect.min() + hi * rect.size(), UvOf(lo), UvOf(hi), color);
        return;
    }
    // At a full turn the sweep would end on its own starting point, so the plain quad takes over.
    if (f >= 1.0f) {
        PopulateSimple(mesh, rect, color);
        return;
    }
    // Radial: a fan from the middle, swept in the unit square so a quarter fill is a quarter of any rect.
    const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    // Angles run counterclockwise from the right with y up, hence bottom is -90 degrees. Origins
    // outside 0 to 3 are clamped to keep the index in range.
    const float start = starts[std::clamp(_fillOrigin, 0, 3)];
    const float direction = _fillClockwise ? -1.0f : 1.0f;
    const float sweep = 2.0f * kPi * f;
    // The middle comes first because past half a turn the outline is concave there, and a fan from
    // any other point would spill outside the shape. The sort below leaves these two points in
    // place.
    std::vector<glm::vec2> square{{0.0f, 0.0f}, SquareEdge(start)};
    // Corners lie at odd multiples of 45 degrees; add every one the sweep passes.
    for (int k = -8; k <= 8; ++k) {
        const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;
        // Distance from the start, measured in the sweep's direction. From the top, clockwise at
        // half fill, the corners at 45 and -45 degrees lie 45 and 135 along and are kept; the one
        // at -135 lies 225 along, past the sweep of 180.
        const float along = (corner - start) * direction;
        if (along > 0.0f && along < sweep) square.push_back(SquareEdge(corner));
    }
    // The corners were added in angle order; order them along the sweep.
    std::sort(square.begin() + 2, square.end(), [&](const glm::vec2& a, const glm::vec2& b) {
        auto along = [&](const glm::vec2& p) {
            // atan2 answers within half a turn either way, so a corner beyond that seam comes out
            // negative and needs a full turn added. Counterclockwise from the left, the corner at
            // -135 gives -315, then 45.
            float d = (std::atan2(p.y, p.x) - start) * direction;
            while (d < 0.0f) d += 2.0f * kPi;
            return d;
        };
        return along(a) < along(b);
    });
    // Added after the sort, since the end of the sweep has to close the outline.
    square.push_back(SquareEdge(start + direction * sweep));
    std::vector<glm::vec2> positions, uvs;
    for (const glm::vec2& p : square) {
        // Maps the square's -1 to 1 onto fractions 0 to 1, shared by position and texture so both
        // are cut alike.
        const glm::vec2 fraction = (p + 1.0f) * 0.5f;
        positions.push_back(rect.min() + fraction * rect.size());
        uvs.push_back(UvOf(fraction));
    }
    mesh.AddPolygon(positions, uvs, color);
}

}  // namespace Platform
