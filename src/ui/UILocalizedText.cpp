/*
 * Writes the translation of one id into the Text on the same object, first in Awake and then at
 * each language change.
 */
#include "ui/UILocalizedText.h"

#include "core/localization/LocalizationController.h"
#include "platform/data/Reflect.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

void UILocalizedText::Reflect(Platform::Fields& f) {
    f("localizationId", localizationId);
}

void UILocalizedText::Awake() {
    if (auto* localization = Localization::LocalizationController::Instance())
        _languageChanged = localization->LanguageChanged.Subscribe([this] { Fill(); });
    Fill();
}

void UILocalizedText::Fill() {
    // An object without a Text is left as it is.
    if (auto* text = GetComponent<Platform::Text>()) text->SetText(UIText(localizationId));
}

}  // namespace Hypercasual::Template::UI
