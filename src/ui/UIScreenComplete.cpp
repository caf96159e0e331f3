/*
 * Fills the level-complete screen and plays its star count as a routine. Init has to come before
 * AnimateProgression, because it puts the lit count, the stars and the bar back to their start and
 * the routine counts on from there. Progress moves the bar frame by frame, CheckThresholds reads
 * the bar's value to decide on further stars, and ShowStar raises the shared count and works the
 * total out from it.
 */
#include "ui/UIScreenComplete.h"

#include <algorithm>
#include <limits>

#include "level_run/LevelStatusController.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Time.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "ui/UICaptions.h"
#include "ui/UIOutside.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template::UI {

void UIScreenComplete::Reflect(Platform::Fields& f) {
    UIScreen::Reflect(f);
    f("levelText", levelText)("completeText", completeText)("centerText", centerText)("nextButtonImage",
                                                                                      nextButtonImage);
    f("totalStarsText", totalStarsText)("totalStarsAnimator", totalStarsAnimator)("progressionDelay",
                                                                                  progressionDelay);
    f("progressSlider", progressSlider)("progressFillTime", progressFillTime)("stars", stars);
    f("rateUsText", rateUsText)("rateUsRate", rateUsRate)("rateUsSkip", rateUsSkip);
}

void UIScreenComplete::ApplySettings() {
    const UISettings& settings = UISettings::Required();
    for (auto* label : {levelText.Get(), completeText.Get(), centerText.Get()}) {
        if (label) label->SetColor(settings.TextColor());
    }
    if (auto* image = nextButtonImage.Get()) {
        image->SetSprite(settings.GetCurrentSpritesPack().NextButton());
        SizeToSprite(*image);
    }
    if (auto* label = rateUsText.Get()) label->SetText(UIText("rateUsText"));
    if (auto* label = rateUsRate.Get()) label->SetText(UIText("rateUsRate"));
    if (auto* label = rateUsSkip.Get()) label->SetText(UIText("rateUsSkip"));
}

void UIScreenComplete::Init(int levelIndexDisplay, const std::string& centerTextId) {
    _levelIndexDisplay = levelIndexDisplay;
    if (auto* label = levelText.Get()) label->SetText(LevelCaption(levelIndexDisplay));
    if (auto* label = completeText.Get()) label->SetText(UIText("complete"));
#if defined(WALKERS_PLAYABLE_AD)
    // The advert's last complete screen is its end card, whose button leads to the store.
    const bool endCard =
        levelIndexDisplay >= static_cast<int>(GameplaySystem::GameplaySettings::Required().Levels().size());
    if (auto* label = centerText.Get()) label->SetText(endCard ? UIText("adEndCard") : OptionalText(centerTextId));
#else
    if (auto* label = centerText.Get()) label->SetText(OptionalText(centerTextId));
#endif
    for (auto& star : stars) {
        if (star) star->Init();
    }
    if (auto* slider = progressSlider.Get()) slider->SetValue(0.0f);
    _starsShown = 0;
    _alreadyHeld = 0;
    _totalBefore = 0;
    // With no gameplay instance the total starts at zero.
    if (auto* gameplay = GameplaySystem::Gameplay::Instance()) _totalBefore = gameplay->Progression().Money();
    SetTotal(_totalBefore);
}

void UIScreenComplete::AnimateProgression(const GameplaySystem::LevelTally& tally) {
    // The clamp needs tally.stars to be zero or more, as its upper bound may not lie below its
    // lower one.
    _alreadyHeld = std::clamp(tally.alreadyHeld, 0, tally.stars);
    // The tally's total already holds the newly won stars, so they are taken off to be counted in
    // again. With 3 stars, 1 of them already held, and a total of 20, the count starts at 18; the
    // three stars then show 18, 19 and 20.
    _totalBefore = static_cast<long long>(tally.totalStars) - (tally.stars - _alreadyHeld);
    SetTotal(_totalBefore);
    StartRoutine(Progress(tally));
}

// The tally is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
Platform::Routine UIScreenComplete::Progress(GameplaySystem::LevelTally tally) {
    const float reached = tally.reachedShare;
    co_await Platform::WaitForSeconds{progressionDelay};
    // The first star depends on no bar position, and CheckThresholds lights nothing until it is
    // lit.
    if (tally.stars >= 1) ShowStar();
    float t = 0.0f;
    SetSlider(t * reached);
    CheckThresholds(tally);
    co_await Platform::NextFrame{};
    while (true) {
        // A fill time of zero or less fills on the first frame.
        t = progressFillTime > 0.0f ? t + Platform::Time::DeltaTime() / progressFillTime : 1.0f;
        if (t < 1.0f) {
            SetSlider(t * reached);
            CheckThresholds(tally);
            co_await Platform::NextFrame{};
            continue;
        }
        // The last step can carry t past 1, so the bar is set to the exact share instead of t *
        // reached.
        SetSlider(reached);
        CheckThresholds(tally);
        // The tally's count stands even where the bar could not show it (no bar authored).
        while (_starsShown < tally.stars) ShowStar();
        if (auto* a = totalStarsAnimator.Get()) a->SetTrigger(ShowAnimHash);
        co_return;
    }
}

void UIScreenComplete::SetSlider(float value) {
    if (auto* slider = progressSlider.Get()) slider->SetValue(value);
}

void UIScreenComplete::CheckThresholds(const GameplaySystem::LevelTally& tally) {
    auto* slider = progressSlider.Get();
    if (!slider) return;
    // A star lights where the tally awards it, and only when the tally awarded it.
    using Tally = GameplaySystem::LevelStatusController;
    const float v = slider->value();
    // The order of the two checks matters: if one frame carries the bar past both shares, the
    // first check raises the count to 2 and the second lights the third star in the same call.
    if (_starsShown == 1 && tally.stars >= 2 && v >= Tally::kSecondStar) ShowStar();
    if (_starsShown == 2 && tally.stars >= 3 && v >= Tally::kThirdStar) ShowStar();
}

void UIScreenComplete::ShowStar() {
    // The old count is the index of the star to light, the new one the number lit. Count and total
    // move on even where no star object sits at that index.
    const std::size_t star = static_cast<std::size_t>(_starsShown++);
    if (star < stars.size() && stars[star]) stars[star]->AnimateReach();
    // Worked out from the start total each time, not added up, so stars the level's best already
    // held leave it unchanged.
    SetTotal(_totalBefore + std::max(0, _starsShown - _alreadyHeld));
}

void UIScreenComplete::SetTotal(long long total) {
    // The total is computed as long long and held to the int range here, so the narrowing cannot
    // wrap.
    _moneyShown = static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    if (auto* label = totalStarsText.Get()) label->SetText(std::to_string(_moneyShown));
}

}  // namespace Hypercasual::Template::UI
