#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/UICompleteStar.h"
#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen shown when the level is completed: the level number, the title, the next button, a
/// progress bar that fills to the fraction of walkers that reached the finish with the three stars lit as
/// it passes their thresholds, the running total of stars, and the texts of the rate-us prompt.
class UIScreenComplete final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenComplete)

    static constexpr int ShowAnimHash = Platform::Animator::StringToHash("Show");
    /// The reached fractions of the second and third star, the same singles as the tally's.
    static constexpr float kTwoStarsFraction = 0.32000002f;
    static constexpr float kThreeStarsFraction = 0.66f;

    /// Fills the captions and resets the progress: no star lit, the bar empty and the total at the saved
    /// money. The level calls it before the progression advances, so the total does not hold this level's
    /// stars yet.
    void Init(int levelIndexDisplay, const std::string& centerTextId);
    /// After `progressionDelay` lights the first star, then fills the bar to `progressionReached` over
    /// `progressFillTime`, lighting the second and third star as it passes their fractions, and ends with
    /// the total's "Show".
    void AnimateProgression(float progressionReached);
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
    Platform::Routine Progress(float reached);
    void SetSlider(float value);
    void CheckThresholds();
    void CountStar();
    void Light(std::size_t star);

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
};

}  // namespace Hypercasual::Template::UI
