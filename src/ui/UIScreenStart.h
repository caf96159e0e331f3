#pragma once

#include <string>

#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown while the level waits for the player, with the level number and a tip.
class UIScreenStart final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenStart)

    void Init(int levelIndexDisplay, const std::string& tipId) {
        _levelIndexDisplay = levelIndexDisplay;
        _tipId = tipId;
    }
    int LevelIndexDisplay() const { return _levelIndexDisplay; }
    const std::string& TipId() const { return _tipId; }

private:
    int _levelIndexDisplay = 0;
    std::string _tipId;
};

}  // namespace Hypercasual::Template::UI
