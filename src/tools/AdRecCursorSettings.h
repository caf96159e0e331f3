#pragma once

#include <glm/glm.hpp>

#include "core/SingletonScriptable.h"
#include "platform/data/Template.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Sprite.h"

namespace Hypercasual::Template::AdRec {

/// The ad-recording cursor: whether it is on, whether the game reads it as its pointer, its canvas and
/// picture, and how it fades, glides and presses.
class AdRecCursorSettings final : public Utilities::SingletonScriptable<AdRecCursorSettings> {
public:
    PLATFORM_TYPE(AdRecCursorSettings)

    bool IsAdRec() const { return isAdRec; }
    bool ReplaceMousePos() const { return replaceMousePos; }
    Platform::Template* CanvasPrefab() const { return canvasPrefab.Get(); }
    Platform::Sprite* CursorSprite() const { return cursorSprite.Get(); }
    const glm::vec2& Scale() const { return scale; }
    /// Never below the smallest positive float, so the fade never divides by zero.
    float ShowTime() const;
    float HideTime() const;
    float LerpValue() const { return lerpValue; }
    float Angle() const { return angle; }
    float ClickScale() const { return clickScale; }
    float ClickInTime() const { return clickInTime; }
    float ClickStayTime() const { return clickStayTime; }
    float ClickOutTime() const { return clickOutTime; }
    Platform::Ease ClickInEase() const { return clickInEase; }
    Platform::Ease ClickOutEase() const { return clickOutEase; }

    void Reflect(Platform::Fields& fields) override;

private:
    bool isAdRec = false;
    bool replaceMousePos = false;
    Platform::Ref<Platform::Template> canvasPrefab;
    Platform::Ref<Platform::Sprite> cursorSprite;
    glm::vec2 scale{1.0f};
    float showTime = 0.0f;
    float hideTime = 0.0f;
    float lerpValue = 0.0f;
    float angle = 0.0f;
    float clickScale = 1.0f;
    float clickInTime = 0.0f;
    float clickStayTime = 0.0f;
    float clickOutTime = 0.0f;
    Platform::Ease clickInEase = Platform::Ease::Linear;
    Platform::Ease clickOutEase = Platform::Ease::Linear;
};

}  // namespace Hypercasual::Template::AdRec
