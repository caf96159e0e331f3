#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::UI {

/// Base of the four level screens. Showing activates the screen's object and hiding deactivates it at
/// once: the screens have no intro or outro animation.
class UIScreen : public Platform::Component {
public:
    void Show();
    virtual void Hide();
    bool IsShown() const;
};

}  // namespace Hypercasual::Template::UI
