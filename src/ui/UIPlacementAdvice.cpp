/*
 * Shows one hint by enabling its label and hides it by disabling the label, with an optional
 * countdown in `_hideIn`: zero means no time limit, above zero is the seconds left. Each `SetText`
 * clears the countdown, so an older timer cannot cut a newer hint short.
 */
#include "ui/UIPlacementAdvice.h"

#include "platform/data/Reflect.h"
#include "platform/loop/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

void UIPlacementAdvice::Awake() {
    Hide();
}

void UIPlacementAdvice::SetText(const std::string& id) {
    _hideIn = 0.0f;
    // The first aim of all is spelled out once; after that the short hint does.
    if (id == "blueprintRotate" && !Platform::PlayerPrefs::HasKey(kAimPromptKey)) {
        // Set before the nested call, which passes a different id and so goes only one level deep.
        Platform::PlayerPrefs::SetInt(kAimPromptKey, 1);
        SetText("promptAim");
        return;
    }
    _currentId = id;
    Platform::Text* text = textMesh.Get();
    if (!text) return;
    text->SetEnabled(true);
    text->SetText(UIText(id));
}

void UIPlacementAdvice::ShowFor(const std::string& id, float seconds) {
    SetText(id);
    // Must follow `SetText`, which resets the countdown to zero.
    _hideIn = seconds;
}

void UIPlacementAdvice::Update() {
    if (_hideIn <= 0.0f) return;
    // Unscaled time, so the countdown ignores the game's time scale.
    _hideIn -= Platform::Time::UnscaledDeltaTime();
    if (_hideIn <= 0.0f) Hide();
}

void UIPlacementAdvice::Hide() {
    _hideIn = 0.0f;
    if (Platform::Text* text = textMesh.Get()) text->SetEnabled(false);
}

void UIPlacementAdvice::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh);
}

}  // namespace Hypercasual::Template::UI
