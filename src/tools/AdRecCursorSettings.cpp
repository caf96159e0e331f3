/*
 * Reads and writes the cursor settings by field name and gives the two fade times with a floor, so
 * a time authored as 0 can still be divided by.
 */
#include "tools/AdRecCursorSettings.h"

#include <algorithm>
#include <limits>

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::AdRec {

float AdRecCursorSettings::ShowTime() const {
    // An authored 0 or negative time comes out as about 1.4e-45, the smallest positive float.
    return std::max(showTime, std::numeric_limits<float>::denorm_min());
}

float AdRecCursorSettings::HideTime() const {
    return std::max(hideTime, std::numeric_limits<float>::denorm_min());
}

void AdRecCursorSettings::Reflect(Platform::Fields& f) {
    f("isAdRec", isAdRec)("replaceMousePos", replaceMousePos)("canvasPrefab", canvasPrefab)(
        "cursorSprite", cursorSprite)("scale", scale)("showTime", showTime)("hideTime", hideTime)(
        "lerpValue", lerpValue)("angle", angle)("clickScale", clickScale)("clickInTime", clickInTime)(
        "clickStayTime", clickStayTime)("clickOutTime", clickOutTime)("clickInEase", clickInEase)(
        "clickOutEase", clickOutEase);
}

}  // namespace Hypercasual::Template::AdRec
