#pragma once

#include <string>

#include "ui/UIScreenLevelEnd.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level has failed; its button restarts the level.
class UIScreenFail final : public UIScreenLevelEnd {
public:
    PLATFORM_TYPE(UIScreenFail)

    void Init(int levelIndexDisplay, const std::string& centerTextId) {
        SetCaption(levelIndexDisplay, centerTextId);
    }
};

}  // namespace Hypercasual::Template::UI
