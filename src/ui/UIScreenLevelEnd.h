#pragma once

#include <string>

#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// What the complete and fail screens share: the caption with the number of the level just played and an
/// optional centre text.
class UIScreenLevelEnd : public UIScreen {
public:
    /// The level number in the caption (one more than the progression index).
    int LevelIndexDisplay() const { return _levelIndexDisplay; }
    /// Localization id of the centre text; empty when the screen shows none.
    const std::string& CenterTextId() const { return _centerTextId; }

protected:
    void SetCaption(int levelIndexDisplay, const std::string& centerTextId) {
        _levelIndexDisplay = levelIndexDisplay;
        _centerTextId = centerTextId;
    }

private:
    int _levelIndexDisplay = 0;
    std::string _centerTextId;
};

}  // namespace Hypercasual::Template::UI
