#pragma once

#include <string>

#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level has failed, with the number of the level just played.
class UIScreenFail final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenFail)

    void Init(int levelIndexDisplay, const std::string& centerTextId) {
        _levelIndexDisplay = levelIndexDisplay;
        _centerTextId = centerTextId;
    }
    int LevelIndexDisplay() const { return _levelIndexDisplay; }
    const std::string& CenterTextId() const { return _centerTextId; }

private:
    int _levelIndexDisplay = 0;
    std::string _centerTextId;
};

}  // namespace Hypercasual::Template::UI
