#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/LevelTally.h"
#include "ui/UICompleteStar.h"
#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level is completed: the level number, the title, the next button, a
/// progress bar that fills to the fraction of walkers that reached the finish with the stars the tally
/// awarded lit as it passes their thresholds, the running total of stars, and the texts of the rate-us
/// prompt.
class UIScreenComplete final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenComplete)

    static constexpr int ShowAnimHash = Platform::Animator::StringToHash("Show");

    /// Fills the captions and resets the progress: no star lit, the bar empty and the total at the saved
    /// money, which is what stays shown when the level was ended without the tally (skipped).
    void Init(int levelIndexDisplay, const std::string& centerTextId);
    /// Shows the tally: the total without its stars, then after `progressionDelay` lights the first star
    /// and fills the bar to `reachedShare` over `progressFillTime`, lighting each further star the tally
    /// awarded as the bar passes the share it is awarded at, counting each into the total, and ends with
    /// the total's "Show" at `totalStars`.
    void AnimateProgression(const GameplaySystem::LevelTally& tally);
    void ApplySettings() override;

    /// The level number `Init` was given.
    int LevelIndexDisplay() const { return _levelIndexDisplay; }
    /// The total of stars shown.
    int MoneyShown() const { return _moneyShown; }
    /// How many stars have been lit.
    int StarsShown() const { return _starsShown; }
    float ProgressionDelay() const { return progressionDelay; }
    float ProgressFillTime() const { return progressFillTime; }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Routine Progress(GameplaySystem::LevelTally tally);
    void SetSlider(float value);
    void CheckThresholds(const GameplaySystem::LevelTally& tally);
    /// Lights the next star and counts it into the total.
    void ShowStar();
    void SetTotal(long long total);

    Platform::Ref<Platform::Text> levelText;
    Platform::Ref<Platform::Text> completeText;
    Platform::Ref<Platform::Text> centerText;
    Platform::Ref<Platform::Image> nextButtonImage;
    Platform::Ref<Platform::Text> totalStarsText;
    Platform::Ref<Platform::Animator> totalStarsAnimator;
    float progressionDelay = 0.0f;
    Platform::Ref<Platform::Slider> progressSlider;
    float progressFillTime = 0.0f;
    std::vector<Platform::Ref<GameplaySystem::UICompleteStar>> stars;
    Platform::Ref<Platform::Text> rateUsText;
    Platform::Ref<Platform::Text> rateUsRate;
    Platform::Ref<Platform::Text> rateUsSkip;

    int _levelIndexDisplay = 0;
    int _moneyShown = 0;
    int _starsShown = 0;
    /// The total before the tally's stars; each star lit adds one to it.
    long long _totalBefore = 0;
    /// The first stars lit that a replayed level's best already held; they count nothing.
    int _alreadyHeld = 0;
};

}  // namespace Hypercasual::Template::UI
