#include "ui/UIMapLevel.h"

#include <string>

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::UI {

namespace {

// The card faces: the next level in the buttons' blue, a won one light, a locked one a muted slate;
// each with an ink that keeps 4.5:1 on it.
const Platform::Color kWonFace{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::Color kNextFace{0.102f, 0.392f, 0.769f, 1.0f};
const Platform::Color kLockedFace{0.227f, 0.278f, 0.337f, 1.0f};
const Platform::Color kDarkInk{0.118f, 0.165f, 0.220f, 1.0f};
const Platform::Color kLightInk{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::Color kStarLit{1.0f, 0.761f, 0.102f, 1.0f};
const Platform::Color kStarUnlitOnLight{0.78f, 0.81f, 0.85f, 1.0f};
const Platform::Color kStarUnlitOnBlue{0.35f, 0.55f, 0.82f, 1.0f};

}  // namespace

void UIMapLevel::Reflect(Platform::Fields& f) {
    f("button", button)("face", face)("numberText", numberText)("lockIcon", lockIcon)("stars", stars);
}

void UIMapLevel::Init(int number, int bestStars, State state) {
    _state = state;
    _bestStars = state == State::Locked ? 0 : bestStars;
    const bool locked = state == State::Locked;
    if (auto* image = face.Get()) image->SetColor(locked ? kLockedFace : state == State::Next ? kNextFace : kWonFace);
    if (auto* text = numberText.Get()) {
        text->SetText(std::to_string(number));
        text->SetColor(state == State::Won ? kDarkInk : kLightInk);
        // A locked level shows its padlock in place of the number.
        text->gameObject().SetActive(!locked);
    }
    if (auto* icon = lockIcon.Get()) icon->SetActive(locked);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        auto* star = stars[i].Get();
        if (!star) continue;
        star->gameObject().SetActive(!locked);
        const bool lit = static_cast<int>(i) < _bestStars;
        star->SetColor(lit ? kStarLit : state == State::Next ? kStarUnlitOnBlue : kStarUnlitOnLight);
    }
    // Switched off rather than made not interactable: a locked card keeps its own colours, undimmed, and
    // takes no press.
    if (auto* b = button.Get()) b->SetEnabled(!locked);
}

}  // namespace Hypercasual::Template::UI
