/*
 * Shows one hint at a time and takes it down on request or after a countdown. SetText cancels a
 * running countdown, ShowFor sets a new one, and Update runs it in unscaled time, so a slowed or
 * stopped game clock does not hold it up. ShownChanged is raised when a hint comes up or goes, not
 * when one text replaces another.
 */
#include "ui/UIPlacementAdvice.h"

#include "platform/data/Reflect.h"
#include "platform/loop/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

std::string UIPlacementAdvice::KeepLastWordsTogether(std::string text) {
    // A no-break space (U+00A0) between the last two words: a wrapped hint never ends on one word alone.
    const std::size_t last = text.find_last_of(' ');
    // "Tap to place" changes only at its second space, index 6; a text with no space, or with its
    // last space at either end, comes back unchanged.
    if (last != std::string::npos && last > 0 && last + 1 < text.size()) text.replace(last, 1, "\u00A0");
    return text;
}

void UIPlacementAdvice::Awake() {
    Hide();
}

void UIPlacementAdvice::SetText(const std::string& id) {
    _hideIn = 0.0f;
    // The first aim of all is spelled out once; after that the short hint does.
    if (id == "blueprintRotate" && !Platform::PlayerPrefs::HasKey(kAimPromptKey)) {
        Platform::PlayerPrefs::SetInt(kAimPromptKey, 1);
        // The long hint's id becomes the current one, so RefreshText translates that text again
        // and not the short one.
        SetText("promptAim");
        return;
    }
    _currentId = id;
    Platform::Text* text = textMesh.Get();
    if (!text) return;
    text->SetEnabled(true);
    text->SetText(KeepLastWordsTogether(UIText(id)));
    if (Platform::Image* backing = panel.Get()) backing->SetEnabled(true);
    if (!_isShown) {
        _isShown = true;
        ShownChanged.Invoke();
    }
}

void UIPlacementAdvice::RefreshText() {
    if (!_isShown || _currentId.empty()) return;
    if (Platform::Text* text = textMesh.Get()) text->SetText(KeepLastWordsTogether(UIText(_currentId)));
}

void UIPlacementAdvice::ShowFor(const std::string& id, float seconds) {
    SetText(id);
    // Must follow SetText, which clears the countdown. Zero or less leaves the hint up until
    // something hides it.
    _hideIn = seconds;
}

void UIPlacementAdvice::Update() {
    if (_hideIn <= 0.0f) return;
    _hideIn -= Platform::Time::UnscaledDeltaTime();
    if (_hideIn <= 0.0f) Hide();
}

void UIPlacementAdvice::Hide() {
    _hideIn = 0.0f;
    if (Platform::Text* text = textMesh.Get()) text->SetEnabled(false);
    if (Platform::Image* backing = panel.Get()) backing->SetEnabled(false);
    if (_isShown) {
        _isShown = false;
        ShownChanged.Invoke();
    }
}

void UIPlacementAdvice::Reflect(Platform::Fields& f) {
    f("textMesh", textMesh)("panel", panel);
}

}  // namespace Hypercasual::Template::UI
