#include "ui/UIPlacementAdvice.h"

#include "core/localization/LocalizationController.h"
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
    const auto* localization = Localization::LocalizationController::Instance();
    text->SetText(localization ? localization->GetTranslation(id) : id);
}

void UIPlacementAdvice::Hide() {
    if (Platform::Text* text = textMesh.Get()) text->SetEnabled(false);
}

void UIPlacementAdvice::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh);
}

}  // namespace Hypercasual::Template::UI
