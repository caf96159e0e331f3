#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/data/EnumValues.h"

namespace Platform {

class UiSystem;

/// How a canvas is placed.
enum class RenderMode : std::uint8_t {
    ScreenSpaceOverlay,  // over the whole screen, scaled from the reference resolution
    WorldSpace,          // a plane in the world: the object's transform, drawn through a camera
};

/// How a screen canvas's reference resolution meets a screen of another shape.
enum class ScreenMatchMode : std::uint8_t {
    Expand,              // the canvas grows in one direction: the whole reference rect is always on screen
    Shrink,              // the canvas shrinks in one direction: the screen is always covered
    MatchWidthOrHeight,  // blend between matching the width (0) and the height (1)
};

PLATFORM_ENUM_VALUES(RenderMode, ScreenSpaceOverlay, WorldSpace)
PLATFORM_ENUM_VALUES(ScreenMatchMode, Expand, Shrink, MatchWidthOrHeight)

/// The root of a UI: everything under its object with a `RectTransform` is laid out in its rect, drawn in
/// hierarchy order (a parent before its children, siblings in order) and hit-tested front to back.
///
/// A screen canvas is designed on `referenceResolution` (the 1080x1920 portrait phone) and scaled to the
/// screen by `screenMatchMode`. Expand (the default) takes the smaller of the width and height ratios: the
/// reference rect always fits and the canvas grows the other way (9:19.5 taller than 1920, 3:4 wider than
/// 1080). Held sideways it matches the reference turned (16:9 1920x1080, 4:3 1920x1440), so a unit is as big
/// on a phone either way round (`RectTransform` has landscape values). Drawn over the world by sortingOrder.
///
/// A world canvas is a plane in its object's local x/y, sized by its `RectTransform` (`sizeDelta`, with
/// the pivot at the object's origin); the transform's scale turns canvas units into world units. It is
/// drawn with the world and hit through `worldCamera` (the main camera when none is set).
///
/// A canvas under another canvas is laid out as an ordinary element of that one.
class Canvas final : public Component {
public:
    PLATFORM_TYPE(Canvas)

    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    void Reflect(Fields& fields) override;

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const glm::vec2& referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const glm::vec2& size) { _referenceResolution = size; }
    ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }
    Camera* worldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera) { _worldCamera = camera; }
    /// The camera world canvases are hit through: `worldCamera`, else the main camera.
    Camera* EventCamera() const;

    /// Canvas units to screen pixels for a screen canvas on a screen of the given size.
    float ScaleFactorFor(const glm::vec2& screen) const;
    static float ScaleFactorFor(const glm::vec2& screen, const glm::vec2& reference, ScreenMatchMode mode,
                                float matchWidthOrHeight);
    /// Canvas space to world: screen pixels to (x, y, 0) for a screen canvas, the object's transform for a
    /// world canvas.
    glm::mat4 CanvasToWorld() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    glm::vec2 _referenceResolution = kReferenceResolution;
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::Expand;
    float _matchWidthOrHeight = 0.0f;
    Ref<Camera> _worldCamera;

    UiSystem* _registeredIn = nullptr;
    std::uint64_t _registration = 0;  // registration order, for stable sorting
};

}  // namespace Platform
