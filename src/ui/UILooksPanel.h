#pragma once

#include <string>
#include <vector>

#include "platform/data/Template.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform

namespace Hypercasual::Template::UI {

/// The looks screen over the start screen: every walker look of the settings on a card (its portrait,
/// name, and price or "Owned" / "Wearing"), the star total, and buy and back. A card of an owned look
/// wears it at once; one not owned is selected, and the buy button pays for it, owns it and wears it.
/// Cards are named "Look" + the look's name with a capital first letter (`LookTomato`).
class UILooksPanel final : public Platform::Component {
public:
    PLATFORM_TYPE(UILooksPanel)

    /// Card columns and rows, upright and sideways.
    static constexpr int kColumns = 2, kLandscapeColumns = 3;

    /// The card name of a look.
    static std::string CardName(const std::string& look);

    bool IsOpen() const;
    /// The look whose card is selected: the one worn until another card is pressed.
    const std::string& Selected() const { return _selected; }

    // Button handlers, bound in the authored UI.
    void Open();
    void Close();
    void Buy();
    /// A card's press: wears an owned look, selects one to buy.
    void Select(const std::string& look);

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;

private:
    struct Card {
        std::string look;
        Platform::Ref<Platform::GameObject> object;
        Platform::Subscription clicked;
    };
    void MakeCards();
    void Refresh();

    Platform::Ref<Platform::GameObject> panel;
    Platform::Ref<Platform::Transform> content;
    Platform::Ref<Platform::Transform> cards;
    Platform::Ref<Platform::Template> cardTemplate;
    Platform::Ref<Platform::Text> starsText;
    Platform::Ref<Platform::Button> buyButton;
    Platform::Ref<Platform::Text> buyText;
    std::vector<Card> _cards;
    std::string _selected;
};

}  // namespace Hypercasual::Template::UI
