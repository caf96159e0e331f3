/*
 * Translates the label once, in `Awake`, so an id changed later has no effect; an object without a
 * text is left alone.
 */
#include "ui/UILocalizedText.h"

#include "platform/data/Reflect.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

void UILocalizedText::Reflect(Platform::Fields& f) {
    f("localizationId", localizationId);
}

void UILocalizedText::Awake() {
    if (auto* text = GetComponent<Platform::Text>()) text->SetText(UIText(localizationId));
}

}  // namespace Hypercasual::Template::UI
