/*
 * Subscribes once to its object's button on waking; without a button it does nothing.
 */
#include "ui/UIButtonClick.h"

#include "platform/ui/Button.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

void UIButtonClick::Awake() {
    if (auto* button = GetComponent<Platform::Button>())
        _clicked = button->Clicked.Subscribe([] { UISound("uiClick"); });
}

}  // namespace Hypercasual::Template::UI
