#include "ui/UIPlacementAdvice.h"

#include "platform/data/Reflect.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

void UIPlacementAdvice::Awake() {
    Hide();
}

void UIPlacementAdvice::SetText(const std::string& id) {
    _currentId = id;
    Platform::Text* text = textMesh.Get();
    if (!text) return;
    text->SetEnabled(true);
    text->SetText(UIText(id));
}

void UIPlacementAdvice::Hide() {
    if (Platform::Text* text = textMesh.Get()) text->SetEnabled(false);
}

void UIPlacementAdvice::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh);
}

}  // namespace Hypercasual::Template::UI
