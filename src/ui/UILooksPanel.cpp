/*
 * Shows the looks a walker can wear as a grid of cards, and lets the player pick, wear and buy
 * them with stars. Opening builds the cards once from the settings, selects the look now worn and
 * redraws. A press on a card or on the buy button changes the selection or the ownership and then
 * calls Refresh, which works out every card and the buy button anew from the settings, the owned
 * looks and the star count. The selected look is held here only; what is owned and worn lives in
 * the session's WalkerLooks.
 */
#include "ui/UILooksPanel.h"

#include <cctype>

#include "platform/data/Reflect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/LooksSettings.h"
#include "progression/WalkerLooks.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::Gameplay;
using GameplaySystem::LooksSettings;
using GameplaySystem::WalkerLooks;

namespace {

// Card measures on the 1080x1920 reference, and the same turned.
constexpr glm::vec2 kCardSize{470.0f, 300.0f}, kLandscapeCardSize{560.0f, 240.0f};
constexpr float kCardGap = 24.0f;
constexpr float kOpenDuration = 0.25f, kPopDuration = 0.3f;
// The card's status line starts right of the portrait, and further right when a star goes before it.
constexpr float kStatusInset = 170.0f, kStarWidth = 70.0f, kStatusMargin = 20.0f;
const Platform::Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::Color kSelectedColor{0.80f, 0.89f, 1.0f, 1.0f};
const Platform::Color kWornColor{0.84f, 0.96f, 0.86f, 1.0f};

WalkerLooks* Looks() {
    Gameplay* session = Gameplay::Instance();
    return session ? session->Looks() : nullptr;
}

// Without a session or a progression the count is 0, so the panel can still draw itself.
int Stars() {
    Gameplay* session = Gameplay::Instance();
    return session && session->HasProgression() ? session->Progression().Money() : 0;
}

// Where card `index` of `count` stands in a grid of `columns` centred on its parent.
glm::vec2 CardPosition(int index, int count, int columns, const glm::vec2& size) {
    // Rounds up, so a part-filled last row counts. Five cards in two columns give (5 + 1) / 2 = 3
    // rows. Card 4 is then in row 2, column 0, alone in its row, so x is 0 and the card is
    // centred; with a height of 300 and a gap of 24, y is (1 - 2) * 324 = -324, the bottom row.
    const int rows = (count + columns - 1) / columns;
    const int row = index / columns, column = index % columns;
    const int inRow = row == rows - 1 ? count - row * columns : columns;
    const float x = (column - (inRow - 1) * 0.5f) * (size.x + kCardGap);
    const float y = ((rows - 1) * 0.5f - row) * (size.y + kCardGap);
    return {x, y};
}

// Null when the card has no child of that name or the child lacks the component, so callers test
// the result and a template may leave parts out.
template <class T>
T* Part(Platform::GameObject& card, const char* name) {
    Platform::Transform* child = card.transform().Find(name);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

std::string UILooksPanel::CardName(const std::string& look) {
    std::string name = "Look" + look;
    // Index 4 is the first letter after "Look": "red" gives "LookRed". An empty look leaves just
    // "Look", which the size test keeps from being indexed past its end. The cast matters because
    // toupper is undefined for negative char values.
    if (name.size() > 4) name[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[4])));
    return name;
}

void UILooksPanel::Reflect(Platform::Fields& f) {
    f("panel", panel)("content", content)("cards", cards)("cardTemplate", cardTemplate)("starsText", starsText)(
        "buyButton", buyButton)("buyText", buyText);
}

void UILooksPanel::Awake() {
    if (Platform::GameObject* p = panel.Get()) p->SetActive(false);
}

bool UILooksPanel::IsOpen() const {
    const Platform::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void UILooksPanel::MakeCards() {
    Platform::Transform* parent = cards.Get();
    const LooksSettings* settings = LooksSettings::Instance();
    // Runs at every opening, but cards that exist already are kept, so none is made twice.
    if (!parent || !settings || !cardTemplate || !_cards.empty()) return;
    const auto& entries = settings->Looks().Entries();
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        const auto& [name, look] = entries[static_cast<std::size_t>(i)];
        Platform::GameObject* card = Platform::Instantiate(*cardTemplate, parent);
        if (!card) continue;
        card->SetName(CardName(name));
        if (auto* rect = card->GetComponent<Platform::RectTransform>()) {
            rect->SetSizeDelta(kCardSize);
            rect->SetAnchoredPosition(CardPosition(i, count, kColumns, kCardSize));
            Platform::RectTransform::Landscape turned;
            turned.sizeDelta = kLandscapeCardSize;
            // The upright and the turned grid are both worked out now, each with its own columns
            // and card size, so turning the screen needs no new cards.
            turned.anchoredPosition = CardPosition(i, count, kLandscapeColumns, kLandscapeCardSize);
            rect->SetLandscape(turned);
        }
        if (auto* portrait = Part<Platform::Image>(*card, "Portrait")) portrait->SetSprite(look.icon.Get());
        if (auto* caption = Part<Platform::Text>(*card, "Caption")) caption->SetText(UIText(look.caption));
        // The click handler captures its own copy of the name, not a reference into the settings,
        // and its subscription is stored with the card so that it lasts as long as the entry.
        Card entry{name, card, {}};
        if (auto* button = card->GetComponent<Platform::Button>())
            entry.clicked = button->Clicked.Subscribe([this, name = name] { Select(name); });
        _cards.push_back(std::move(entry));
    }
}

void UILooksPanel::Open() {
    Platform::GameObject* p = panel.Get();
    if (!p) return;
    UISound("uiClick");
    // Must come before Refresh, which only walks the cards that exist.
    MakeCards();
    const WalkerLooks* looks = Looks();
    // Each opening starts from the worn look, so a card picked but not bought last time is
    // forgotten.
    _selected = looks ? looks->Chosen() : std::string();
    p->SetActive(true);
    if (Platform::Transform* c = content.Get()) {
        c->SetLocalScale(glm::vec3(0.9f));
        Platform::Tween::Scale(*c, glm::vec3(1.0f), kOpenDuration).SetEase(Platform::Ease::OutBack);
    }
    Refresh();
}

void UILooksPanel::Close() {
    UISound("uiClick");
    if (Platform::GameObject* p = panel.Get()) p->SetActive(false);
}

void UILooksPanel::Select(const std::string& look) {
    UISound("uiClick");
    _selected = look;
    // An owned look goes on at once: choosing needs no second press.
    if (WalkerLooks* looks = Looks(); looks && looks->IsOwned(look)) looks->Choose(look);
    Refresh();
}

void UILooksPanel::Buy() {
    WalkerLooks* looks = Looks();
    if (!looks) return;
    // Any other result only redraws the panel, with no purchase sound and no pop.
    if (looks->Buy(_selected) != WalkerLooks::BuyResult::Bought) {
        Refresh();
        return;
    }
    UISound("buy");
    // Redrawn before the pop, so the card already shows its new status while it grows.
    Refresh();
    // The bought card pops, so the purchase is seen as well as heard.
    for (const Card& card : _cards) {
        Platform::GameObject* go = card.object.Get();
        if (!go || card.look != _selected) continue;
        go->transform().SetLocalScale(glm::vec3(0.85f));
        Platform::Tween::Scale(go->transform(), glm::vec3(1.0f), kPopDuration).SetEase(Platform::Ease::OutBack);
    }
}

void UILooksPanel::Refresh() {
    const WalkerLooks* looks = Looks();
    const LooksSettings* settings = LooksSettings::Instance();
    if (!settings) return;
    const int stars = Stars();
    if (Platform::Text* text = starsText.Get()) text->SetText(std::to_string(stars));
    for (const Card& card : _cards) {
        Platform::GameObject* go = card.object.Get();
        const GameplaySystem::LookData* look = settings->Find(card.look);
        // A card whose object is gone, or whose look the settings no longer hold, is skipped.
        if (!go || !look) continue;
        const bool owned = looks && looks->IsOwned(card.look);
        const bool worn = looks && looks->Chosen() == card.look;
        if (auto* status = Part<Platform::Text>(*go, "Status")) {
            // Worn is tested first, so a look that is both owned and worn reads as worn.
            status->SetText(worn ? UIText("lookWorn") : owned ? UIText("lookOwned") : std::to_string(look->price));
            // A price stands after its star; "Owned" takes the star's place.
            if (auto* rect = status->gameObject().GetComponent<Platform::RectTransform>()) {
                const float inset = owned ? kStatusInset : kStatusInset + kStarWidth;
                rect->SetAnchoredPosition({inset, rect->anchoredPosition().y});
                // The width gives up what the inset and the margin take: -170 - 20 = -190 for an
                // owned look, -240 - 20 = -260 for one with a star and a price.
                rect->SetSizeDelta({-inset - kStatusMargin, rect->sizeDelta().y});
            }
        }
        if (Platform::Transform* star = go->transform().Find("StarIcon")) star->gameObject().SetActive(!owned);
        // The selection colour wins over the worn one, so a card that is both looks selected.
        if (auto* background = go->GetComponent<Platform::Image>())
            background->SetColor(card.look == _selected ? kSelectedColor : worn ? kWornColor : kCardColor);
    }
    // Buying is offered for the selected look while it is not owned; dimmed while the stars fall short.
    const GameplaySystem::LookData* selected = settings->Find(_selected);
    const bool offer = looks && selected && !looks->IsOwned(_selected);
    if (Platform::Button* button = buyButton.Get()) {
        button->gameObject().SetActive(offer);
        // The price is read only when the offer holds, which also means the selected look was
        // found; without that order a null would be read. An exact match is enough: 50 stars buy a
        // look priced at 50.
        const bool affordable = offer && selected->price <= stars;
        button->SetInteractable(affordable);
        if (Platform::Text* text = buyText.Get()) text->SetText(UIText(affordable ? "lookBuy" : "lookNotEnough"));
    }
}

}  // namespace Hypercasual::Template::UI
