#include "ui/UIScreenComplete.h"

#include "platform/data/Reflect.h"
#include "progression/Gameplay.h"

namespace Hypercasual::Template::UI {

void UIScreenComplete::Init(int levelIndexDisplay, const std::string& centerTextId) {
    SetCaption(levelIndexDisplay, centerTextId);
    _starsShown = 0;
    if (auto* gameplay = GameplaySystem::Gameplay::Instance()) _moneyShown = gameplay->Progression().Money();
}

void UIScreenComplete::Reflect(Platform::Fields& f) {
    f("progressionDelay", progressionDelay)("progressFillTime", progressFillTime);
}

}  // namespace Hypercasual::Template::UI
