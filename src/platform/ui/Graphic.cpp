/*
 * Reflects the authored colour and raycast flag but not the run-time tint, which DrawColor
 * multiplies in per channel, alpha included.
 */
#include "platform/ui/Graphic.h"

#include "platform/data/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Graphic::Reflect(Fields& f) {
    f("color", _color)("raycastTarget", _raycastTarget);
}

Color Graphic::DrawColor() const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace Platform
