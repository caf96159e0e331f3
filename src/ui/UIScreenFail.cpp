/*
 * Fills the fail screen in two independent passes: `ApplySettings` gives it the text colour and
 * the button picture, `Init` the texts of one level.
 */
#include "ui/UIScreenFail.h"

#include "platform/data/Reflect.h"
#include "ui/UICaptions.h"
#include "ui/UIOutside.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

void UIScreenFail::Reflect(Platform::Fields& f) {
    // Keeps the base's `animator` among the fields; if it stayed unset, `Hide` would drop the
    // screen at once.
    UIScreen::Reflect(f);
    f("levelText", levelText)("failText", failText)("centerText", centerText)("restartButtonImage",
                                                                              restartButtonImage);
}

void UIScreenFail::ApplySettings() {
    const UISettings& settings = UISettings::Required();
    for (auto* label : {levelText.Get(), failText.Get(), centerText.Get()}) {
        if (label) label->SetColor(settings.TextColor());
    }
    if (auto* image = restartButtonImage.Get()) {
        image->SetSprite(settings.GetCurrentSpritesPack().RestartButton());
        // Has to follow `SetSprite`, as the size is taken from the picture just assigned.
        SizeToSprite(*image);
    }
}

void UIScreenFail::Init(int levelIndexDisplay, const std::string& centerTextId) {
    _levelIndexDisplay = levelIndexDisplay;
    if (auto* label = levelText.Get()) label->SetText(LevelCaption(levelIndexDisplay));
    if (auto* label = failText.Get()) label->SetText(UIText("fail"));
    if (auto* label = centerText.Get()) label->SetText(OptionalText(centerTextId));
}

}  // namespace Hypercasual::Template::UI
