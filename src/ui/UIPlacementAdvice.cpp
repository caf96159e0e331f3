#include "ui/UIPlacementAdvice.h"

#include "platform/data/Reflect.h"
#include "platform/ui/Text.h"

namespace Hypercasual::Template::UI {

void UIPlacementAdvice::Awake() {
    Hide();
}

void UIPlacementAdvice::SetText(const std::string& id) {
    _currentId = id;
    Platform::Text* text = textMesh.Get();
    if (!text) return;
    text->SetEnabled(true);
    // The translation comes from the localization service once it is part of the build; until then the
    // label carries the id.
    text->SetText(id);
}

void UIPlacementAdvice::Hide() {
    if (Platform::Text* text = textMesh.Get()) text->SetEnabled(false);
}

void UIPlacementAdvice::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh);
}

}  // namespace Hypercasual::Template::UI
