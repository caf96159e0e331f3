/*
 * Switches between the planning and run layouts by turning whole objects on and off. `Init` hides
 * the run's objects but does not turn the run button or the planning caption on, so it counts on
 * both being active already.
 */
#include "ui/UIScreenGameplay.h"

#include "platform/data/Reflect.h"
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
    if (auto* progress = trovaksProgress.Get()) progress->SetActive(false);
    if (auto* restart = restartButton.Get()) restart->SetActive(false);
    SetLabel(planningText.Get(), "planning");
    SetLabel(startText.Get(), "start");
}

void UIScreenGameplay::RunStarted() {
    if (auto* button = runButton.Get()) button->SetActive(false);
    if (auto* progress = trovaksProgress.Get()) progress->SetActive(true);
    if (auto* caption = planningText.Get()) caption->SetActive(false);
    if (auto* restart = restartButton.Get()) restart->SetActive(true);
}

// The base call comes first because it sets `_isHiding`, without which `OnHidden` would do
// nothing. With no animator the base has already deactivated the screen, and the second call
// merely repeats that.
void UIScreenGameplay::Hide() {
    UIScreen::Hide();
    OnHidden();
}

}  // namespace Hypercasual::Template::UI
