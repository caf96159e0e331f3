#pragma once

#include <string>

#include "ui/UIScreenLevelEnd.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level is completed: besides the caption it keeps the running total of stars
/// and how many of the level's stars have been lit.
class UIScreenComplete final : public UIScreenLevelEnd {
public:
    PLATFORM_TYPE(UIScreenComplete)

    /// Fills the caption and resets the progress: no star lit, and the total at the saved money. The level
    /// calls it before the progression advances, so the total does not hold this level's stars yet.
    void Init(int levelIndexDisplay, const std::string& centerTextId);

    /// The total of stars shown.
    int MoneyShown() const { return _moneyShown; }
    /// How many stars have been lit.
    int StarsShown() const { return _starsShown; }
    /// Seconds before the progress animation begins.
    float ProgressionDelay() const { return progressionDelay; }
    /// Seconds the progress bar takes to fill to the reached fraction.
    float ProgressFillTime() const { return progressFillTime; }

    void Reflect(Platform::Fields& fields) override;

private:
    float progressionDelay = 0.0f;
    float progressFillTime = 0.0f;
    int _moneyShown = 0;
    int _starsShown = 0;
};

}  // namespace Hypercasual::Template::UI
