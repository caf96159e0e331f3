#pragma once

#include <cstdint>

#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/data/EnumValues.h"
#include "platform/ui/Sprite.h"

namespace Platform {

/// How an image covers its rect.
enum class ImageType : std::uint8_t {
    Simple,  // the whole sprite stretched over the rect (or fitted, with `preserveAspect`)
    Sliced,  // nine-slice: the sprite's borders keep their size, the middle stretches
    Filled,  // a part of the sprite, by `fillMethod` and `fillAmount`
};

/// Which part a filled image shows. `fillOrigin`: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
/// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

PLATFORM_ENUM_VALUES(ImageType, Simple, Sliced, Filled)
PLATFORM_ENUM_VALUES(FillMethod, Horizontal, Vertical, Radial360)

/// A sprite (or a plain colour when it has none) drawn in the element's rect, tinted by `color`. Its
/// type is authored as `imageType`, since `type` names the component in a template.
class Image final : public Graphic {
public:
    PLATFORM_TYPE(Image)

    Image() : Graphic(true) {}

    void Reflect(Fields& fields) override;

    Sprite* sprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    ImageType type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    /// 0 to 1; values outside are clamped.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill) { _fillCenter = fill; }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    /// Sizes the element to the sprite's pixels: its anchors close on `anchorMin` and its size becomes the
    /// sprite's width and height. Does nothing without a sprite.
    void SetNativeSize();

    float PreferredSize(int axis, float width) override;
    void Populate(UiMeshBuilder& mesh, const Rect& rect, UiSystem& ui) override;

private:
    void PopulateSimple(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const;
    void PopulateSliced(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const;
    void PopulateFilled(UiMeshBuilder& mesh, const Rect& rect, const glm::vec4& color) const;

    Ref<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    bool _fillCenter = true;
    bool _preserveAspect = false;
};

}  // namespace Platform
