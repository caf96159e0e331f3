/*
 * Shows the walkers' progress on two sliders, fed by the level's status controller. Init
 * subscribes to its updates, and each one runs SetStatus, which settles visibility first and then
 * refreshes the sliders. OnDestroy drops the subscription because its handler captures this.
 */
#include "ui/UICharactersStatus.h"

#include "level_run/LevelStatusController.h"
#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Slider.h"
#include "ui/UIHud.h"

namespace Hypercasual::Template::UI {

void UICharactersStatus::Init(GameplaySystem::LevelStatusController* statusController) {
    gameObject().SetActive(false);
    _statusController = statusController;
    _subscription = statusController->OnStatusUpdated.Subscribe([this] { OnStatusUpdated(); });
    SetStatus();
}

void UICharactersStatus::SetStatus() {
    // Walkers counted after the level's end must not bring the sliders back over its end screen.
    if (UIHud::IsLevelOver(transform())) {
        gameObject().SetActive(false);
    } else if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);
    }
    if (!_statusController) return;
    // Converted to float before dividing to keep the fraction: 3 reached of 10 gives 0.3, where
    // integer division would give 0.
    const float total = static_cast<float>(_statusController->CharactersNum());
    if (Platform::Slider* s = reachedSlider.Get())
        s->SetValue(static_cast<float>(_statusController->ReachedNum()) / total);
    if (Platform::Slider* s = deadSlider.Get())
        s->SetValue(static_cast<float>(_statusController->DeadNum()) / total);
}

void UICharactersStatus::Reflect(Platform::Fields& f) {
    f("reachedSlider", reachedSlider)("deadSlider", deadSlider);
}

}  // namespace Hypercasual::Template::UI
