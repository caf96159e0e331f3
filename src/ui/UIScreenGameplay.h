#pragma once

#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen of the planning phase and the run.
class UIScreenGameplay final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenGameplay)

    void Init() { _initCount++; }
    int InitCount() const { return _initCount; }

private:
    int _initCount = 0;
};

}  // namespace Hypercasual::Template::UI
