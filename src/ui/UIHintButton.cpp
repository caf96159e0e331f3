/*
 * Keeps the hint button in step with the level by polling in Update instead of subscribing to
 * events. Update finds the current level and its LevelHints, decides whether the button shows, and
 * only then refreshes dimming, price and colours. A press goes through TakeHint to the same
 * component, and the next Update picks up the outcome.
 */
#include "ui/UIHintButton.h"

#include <string>

#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelHints.h"
#include "level_run/RunControls.h"
#include "platform/data/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Level.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::GameLevel;
using GameplaySystem::LevelHints;

namespace {

// Gives null both without a level and for a level object that has no LevelHints, so callers need
// only one check.
LevelHints* HintsOf(GameLevel* level) {
    return level ? level->gameObject().GetComponent<LevelHints>() : nullptr;
}

}  // namespace

void UIHintButton::Update() {
    GameLevel* level = GameLevel::Instance();
    const GameplaySystem::Level* l = level ? level->GetLevel() : nullptr;
    const LevelHints* hints = HintsOf(level);
    const bool started = l && l->LevelState() == GameplaySystem::LevelState::Started;
    const bool placing = level && level->Placer() && level->Placer()->IsPlacing();
    // Testing hints here is also what lets the code after the `!shown` return use the pointer
    // without another check.
    const bool shown = started && hints && hints->IsOffered() && !placing;
    Platform::GameObject* go = hintButton.Get();
    if (!go) return;
    if (go->activeSelf() != shown) go->SetActive(shown);
    if (!shown) return;
    const bool affordable = hints->CanAfford();
    if (auto* button = go->GetComponent<Platform::Button>(); button && button->interactable() != affordable)
        button->SetInteractable(affordable);
    if (Platform::Image* image = icon.Get()) image->SetColor(affordable ? Platform::Color{} : kDimmed);
    const int price = hints->Price();
    // A price of 0 hides the badge and a price of 2 shows it; the comparison avoids a SetActive
    // call when nothing has changed.
    if (Platform::GameObject* badge = priceBadge.Get(); badge && badge->activeSelf() != (price > 0))
        badge->SetActive(price > 0);
    if (Platform::Text* text = priceText.Get()) {
        const std::string label = std::to_string(price);
        if (text->text() != label) text->SetText(label);
        text->SetColor(affordable ? textAvailableColor : textUnavailableColor);
    }
}

void UIHintButton::TakeHint() {
    if (LevelHints* hints = HintsOf(GameLevel::Instance())) hints->TakeHint();
}

void UIHintButton::Reflect(Platform::Fields& f) {
    f("hintButton", hintButton)("icon", icon)("priceBadge", priceBadge)("priceText", priceText)(
        "textAvailableColor", textAvailableColor)("textUnavailableColor", textUnavailableColor);
}

}  // namespace Hypercasual::Template::UI
