#pragma once

#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level failed: the level number, the title and the restart button.
class UIScreenFail final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenFail)

    void Init(int levelIndexDisplay, const std::string& centerTextId);
    void ApplySettings() override;

    /// The level number `Init` was given.
    int LevelIndexDisplay() const { return _levelIndexDisplay; }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::Text> failText;
    Platform::Ref<Platform::Text> centerText;
    Platform::Ref<Platform::Image> restartButtonImage;
    int _levelIndexDisplay = 0;
};

}  // namespace Hypercasual::Template::UI
