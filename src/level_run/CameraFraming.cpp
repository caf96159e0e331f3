#include "level_run/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Hypercasual::Template::GameplaySystem {

using Platform::Rect;

Rect CameraFraming::FreeRect(const glm::vec2& screen, const std::vector<Rect>& hud) {
    float bottom = screen.y * kSafeBottom;
    float top = screen.y * (1.0f - kSafeTop);
    for (const Rect& r : hud) {
        if (r.center().y > screen.y * 0.5f)
            top = std::min(top, r.yMin());
        else
            bottom = std::max(bottom, r.yMax());
    }
    return Rect{0.0f, bottom, screen.x, std::max(0.0f, top - bottom)};
}

Rect CameraFraming::FreeRectBeside(const glm::vec2& screen, const std::vector<Rect>& hud) {
    float left = 0.0f, right = screen.x;
    float bottom = screen.y * kSafeBottom;
    float top = screen.y * (1.0f - kSafeTop);
    const auto tall = [&](const Rect& r) { return r.height > screen.y / 3.0f; };
    for (const Rect& r : hud) {
        if (!tall(r)) continue;
        if (r.center().x < screen.x * 0.5f)
            left = std::max(left, r.xMax());
        else
            right = std::min(right, r.xMin());
    }
    // What stands beside the free columns (the card's own contents) leaves their height alone.
    for (const Rect& r : hud) {
        if (tall(r) || r.xMax() <= left || r.xMin() >= right) continue;
        if (r.center().y > screen.y * 0.5f)
            top = std::min(top, r.yMin());
        else
            bottom = std::max(bottom, r.yMax());
    }
    return Rect{left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

std::optional<Rect> CameraFraming::RestScreenRect(Platform::GameObject& element, const glm::vec2& screen) {
    // The chain from the element up to its outermost canvas, which is laid out on the screen (a canvas
    // under another canvas is an ordinary element of that one).
    std::vector<Platform::GameObject*> chain;
    Platform::Canvas* root = nullptr;
    std::size_t rootAt = 0;
    for (Platform::Transform* t = &element.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (auto* canvas = t->gameObject().GetComponent<Platform::Canvas>()) {
            root = canvas;
            rootAt = chain.size();
        }
    }
    chain.resize(rootAt);
    if (!root || root->renderMode() == Platform::RenderMode::WorldSpace) return std::nullopt;
    const float scale = root->ScaleFactorFor(screen);
    const glm::vec2 size = screen / scale;
    Rect local{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    glm::vec2 offset(0.0f);
    // chain.back() is the root canvas; walk down to the element.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        const auto* rect = (*it)->GetComponent<Platform::RectTransform>();
        const auto p =
            rect ? rect->Place(local, screen.x > screen.y)
                 : Platform::RectTransform::Place(local, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        offset += p.pivotInParent;
        local = p.local;
    }
    const glm::vec2 min = screen * 0.5f + (offset + local.min()) * scale;
    return Rect{min.x, min.y, local.width * scale, local.height * scale};
}

namespace {

void CollectHud(Platform::GameObject& object, const glm::vec2& screen, std::vector<Rect>& out) {
    const bool group = object.GetComponent<Platform::LayoutGroup>() != nullptr;
    if (group || object.GetComponent<Platform::Graphic>() || object.GetComponent<Platform::Selectable>()) {
        if (const auto r = CameraFraming::RestScreenRect(object, screen)) {
            // A backdrop over the whole screen belongs to a screen that hides the level anyway.
            const bool backdrop = r->width >= screen.x * 0.99f && r->height >= screen.y * 0.99f;
            if (!backdrop && r->width > 0.0f && r->height > 0.0f) out.push_back(*r);
        }
    }
    if (group) return;
    for (Platform::Transform* child : object.transform().children())
        CollectHud(child->gameObject(), screen, out);
}

}  // namespace

std::vector<Rect> CameraFraming::HudRects(Platform::GameObject& root, const glm::vec2& screen) {
    std::vector<Rect> out;
    CollectHud(root, screen, out);
    return out;
}

namespace {

// The range of one camera coordinate (along right or up) from which every point projects between the
// normalised bounds lo and hi, for the points' depths `depth` in front of the camera.
struct Interval {
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
};

Interval Allowed(const std::vector<glm::vec3>& local, int axis, float lo, float hi, float tanHalf, float w) {
    Interval out;
    for (const glm::vec3& a : local) {
        const float depth = a.z - w;
        // lo <= (a - u) / (depth * tanHalf) <= hi
        out.lo = std::max(out.lo, a[axis] - hi * tanHalf * depth);
        out.hi = std::min(out.hi, a[axis] - lo * tanHalf * depth);
    }
    return out;
}

// Within the allowed range, the coordinate that leaves the points as much room on one side of the screen
// as on the other: the nearest point to each edge decides, each at its own depth.
float Centre(const std::vector<glm::vec3>& local, int axis, float lo, float hi, float tanHalf, float w,
             Interval range) {
    auto balance = [&](float u) {
        float toLo = std::numeric_limits<float>::infinity();
        float toHi = std::numeric_limits<float>::infinity();
        for (const glm::vec3& a : local) {
            const float n = (a[axis] - u) / ((a.z - w) * tanHalf);
            toLo = std::min(toLo, n - lo);
            toHi = std::min(toHi, hi - n);
        }
        return toLo - toHi;  // falls as u grows
    };
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (range.lo + range.hi);
        (balance(mid) > 0.0f ? range.lo : range.hi) = mid;
    }
    return 0.5f * (range.lo + range.hi);
}

}  // namespace

glm::vec3 CameraFraming::Fit(const View& view, const glm::vec4& ndc, const std::vector<glm::vec3>& points,
                             const glm::vec3& fallback) {
    if (points.empty() || ndc.z <= ndc.x || ndc.w <= ndc.y) return fallback;
    const float tanV = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    const float tanH = tanV * view.aspect;
    std::vector<glm::vec3> local;
    local.reserve(points.size());
    float nearest = std::numeric_limits<float>::infinity();
    float extent = 0.0f;
    for (const glm::vec3& p : points) {
        local.emplace_back(glm::dot(p, view.right), glm::dot(p, view.up), glm::dot(p, view.forward));
        nearest = std::min(nearest, local.back().z);
        extent = std::max(extent, glm::distance(p, points.front()));
    }
    // The gap left in the tighter direction when the camera stands at depth w along its forward: it only
    // grows as the camera backs away, so the nearest fitting depth is found by halving.
    auto gap = [&](float w) {
        const Interval x = Allowed(local, 0, ndc.x, ndc.z, tanH, w);
        const Interval y = Allowed(local, 1, ndc.y, ndc.w, tanV, w);
        return std::min(x.hi - x.lo, y.hi - y.lo);
    };
    float nearW = nearest - 2.0f * view.nearPlane;
    float farW = nearW - (extent + 1.0f);
    for (int i = 0; i < 40 && gap(farW) < 0.0f; ++i) farW = nearW - (nearW - farW) * 2.0f;
    if (gap(farW) < 0.0f) return fallback;
    if (gap(nearW) >= 0.0f) farW = nearW;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (nearW + farW);
        (gap(mid) >= 0.0f ? farW : nearW) = mid;
    }
    const Interval x = Allowed(local, 0, ndc.x, ndc.z, tanH, farW);
    const Interval y = Allowed(local, 1, ndc.y, ndc.w, tanV, farW);
    const float u = Centre(local, 0, ndc.x, ndc.z, tanH, farW, x);
    const float v = Centre(local, 1, ndc.y, ndc.w, tanV, farW, y);
    return view.right * u + view.up * v + view.forward * farW;
}

}  // namespace Hypercasual::Template::GameplaySystem
