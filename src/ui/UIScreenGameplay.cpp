/*
 * Switches the gameplay screen between planning and the run by turning its parts on and off. Init
 * enters planning and RunStarted leaves it. The flag they share lets SetCaptionCovered note a
 * cover at any time yet touch the caption only during planning.
 */
#include "ui/UIScreenGameplay.h"

#include "platform/data/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

namespace {

void SetLabel(Platform::GameObject* go, const std::string& id) {
    if (!go) return;
    // The label may sit on a backdrop of its own.
    if (auto* text = go->GetComponentInChildren<Platform::Text>(true)) text->SetText(UIText(id));
}

}  // namespace

void UIScreenGameplay::Reflect(Platform::Fields& f) {
    UIScreen::Reflect(f);
    f("trovaksProgress", trovaksProgress)("runButton", runButton)("restartButton", restartButton)("planningText", planningText)("startText",
                                                                                                startText);
}

void UIScreenGameplay::Init() {
    _isRunStarted = false;
    // A cover noted earlier still holds here, so the caption does not come up underneath whatever
    // covers it.
    if (auto* caption = planningText.Get()) caption->SetActive(!_isCaptionCovered);
    if (auto* progress = trovaksProgress.Get()) progress->SetActive(false);
    if (auto* restart = restartButton.Get()) restart->SetActive(false);
    RefreshTexts();
}

void UIScreenGameplay::RefreshTexts() {
    SetLabel(planningText.Get(), "planning");
    SetLabel(startText.Get(), "start");
}

void UIScreenGameplay::RunStarted() {
    _isRunStarted = true;
    if (auto* button = runButton.Get()) button->SetActive(false);
    if (auto* progress = trovaksProgress.Get()) progress->SetActive(true);
    if (auto* caption = planningText.Get()) caption->SetActive(false);
    if (auto* restart = restartButton.Get()) restart->SetActive(true);
    // The start caption stays where the run button was; with the button gone it needs a backing of its
    // own to be read over the level.
    if (auto* caption = startText.Get()) {
        caption->SetActive(true);
        if (auto* backing = caption->GetComponent<Platform::Image>()) backing->SetEnabled(true);
    }
}

void UIScreenGameplay::SetCaptionCovered(bool covered) {
    _isCaptionCovered = covered;
    // The cover is stored before this return, so the next Init knows of it; during the run,
    // uncovering must not bring the planning caption back.
    if (_isRunStarted) return;
    if (auto* caption = planningText.Get()) caption->SetActive(!covered);
}

void UIScreenGameplay::Hide() {
    UIScreen::Hide();
    // Ends the hide at once, without waiting for the animator's event at the end of the outro. The
    // base call goes first, since OnHidden completes a hide already requested.
    OnHidden();
}

}  // namespace Hypercasual::Template::UI
