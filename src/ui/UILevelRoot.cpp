#include "ui/UILevelRoot.h"

#include "platform/data/Reflect.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"

namespace Hypercasual::Template::UI {

void UILevelRoot::Reflect(Platform::Fields& f) {
    f("startScreen", startScreen)("gameplayScreen", gameplayScreen)("completeScreen", completeScreen)(
        "failScreen", failScreen);
}

void UILevelRoot::Init() {
    _screens = {startScreen, gameplayScreen, completeScreen, failScreen};
    for (auto& screen : _screens) {
        if (screen) screen->gameObject().SetActive(false);
    }
}

void UILevelRoot::ShowOnlyOne(UIScreen* shown) {
    for (auto& screen : _screens) {
        if (!screen) continue;
        if (screen.Get() == shown) {
            screen->Show();
        } else {
            screen->Hide();
        }
    }
}

UIScreenStart* UILevelRoot::ToStart() {
    ShowOnlyOne(startScreen.Get());
    return startScreen.Get();
}

UIScreenGameplay* UILevelRoot::ToGameplay() {
    ShowOnlyOne(gameplayScreen.Get());
    return gameplayScreen.Get();
}

UIScreenComplete* UILevelRoot::ToComplete() {
    ShowOnlyOne(completeScreen.Get());
    return completeScreen.Get();
}

UIScreenFail* UILevelRoot::ToFail() {
    ShowOnlyOne(failScreen.Get());
    return failScreen.Get();
}

}  // namespace Hypercasual::Template::UI
