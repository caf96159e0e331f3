#pragma once

#include "platform/scene/Component.h"

namespace Hypercasual::Template::UI {

/// Base of the four level screens. Showing and hiding switch the screen's object for now; the animated
/// intro and outro arrive with the screen framework.
class UIScreen : public Platform::Component {
public:
    void Show();
    virtual void Hide();
    bool IsShown() const;
};

}  // namespace Hypercasual::Template::UI
