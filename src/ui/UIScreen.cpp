#include "ui/UIScreen.h"

#include "platform/scene/GameObject.h"

namespace Hypercasual::Template::UI {

void UIScreen::Show() {
    gameObject().SetActive(true);
}

void UIScreen::Hide() {
    gameObject().SetActive(false);
}

bool UIScreen::IsShown() const {
    return gameObject().activeSelf();
}

}  // namespace Hypercasual::Template::UI
