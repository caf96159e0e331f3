#pragma once

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace Hypercasual::Template::UI {

/// The planning HUD's hint button: shown while the level offers a hint (and no placement is under way),
/// with the price of the next one on its badge (none for a free one); dimmed, and taking no press, while
/// the stars do not pay for it. A press takes the hint.
class UIHintButton final : public Platform::Component {
public:
    PLATFORM_TYPE(UIHintButton)

    /// An icon, or a price, the stars cannot pay.
    static constexpr Platform::Color kDimmed{1.0f, 1.0f, 1.0f, 0.35f};

    /// Button handler, bound in the authored HUD.
    void TakeHint();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    Platform::Ref<Platform::GameObject> hintButton;
    Platform::Ref<Platform::Image> icon;
    Platform::Ref<Platform::GameObject> priceBadge;
    Platform::Ref<Platform::Text> priceText;
    Platform::Color textAvailableColor;
    Platform::Color textUnavailableColor;
};

}  // namespace Hypercasual::Template::UI
