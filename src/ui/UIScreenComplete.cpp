/*
 * Plays the result of a won level in two stages. `Init` writes the captions and resets the stars,
 * the bar and the total; `AnimateProgression` then starts a routine that moves the bar a little
 * each frame. After each move `CheckThresholds` reads the bar's value back and lights the stars it
 * has reached, and `_starsShown` keeps a star from being counted twice in one run.
 */
#include "ui/UIScreenComplete.h"

#include <limits>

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
    // With five levels, a display number of 5 or more gets the end-card text in place of the
    // level's own.
    if (auto* label = centerText.Get()) label->SetText(endCard ? UIText("adEndCard") : OptionalText(centerTextId));
#else
    if (auto* label = centerText.Get()) label->SetText(OptionalText(centerTextId));
#endif
    for (auto& star : stars) {
        if (star) star->Init();
    }
    if (auto* slider = progressSlider.Get()) slider->SetValue(0.0f);
    // The total is a copy of the progression's money: `CountStar` raises the copy alone and saves
    // nothing. Without a gameplay instance the previous total stays.
    if (auto* gameplay = GameplaySystem::Gameplay::Instance()) _moneyShown = gameplay->Progression().Money();
    if (auto* label = totalStarsText.Get()) label->SetText(std::to_string(_moneyShown));
}

void UIScreenComplete::AnimateProgression(float progressionReached) {
    StartRoutine(Progress(progressionReached));
}

Platform::Routine UIScreenComplete::Progress(float reached) {
    co_await Platform::WaitForSeconds{progressionDelay};
    // The first star needs no threshold: it is lit and counted even when `reached` is 0.
    CountStar();
    _starsShown = 1;
    Light(0);
    float t = 0.0f;
    SetSlider(t * reached);
    CheckThresholds();
    co_await Platform::NextFrame{};
    while (true) {
        // A fill time of zero or less fills on the first frame.
        t = progressFillTime > 0.0f ? t + Platform::Time::DeltaTime() / progressFillTime : 1.0f;
        if (t < 1.0f) {
            SetSlider(t * reached);
            CheckThresholds();
            co_await Platform::NextFrame{};
            continue;
        }
        // The last frame usually takes `t` past 1, so the bar is set to `reached` itself and does
        // not overshoot.
        SetSlider(reached);
        CheckThresholds();
        if (auto* a = totalStarsAnimator.Get()) a->SetTrigger(ShowAnimHash);
        co_return;
    }
}

void UIScreenComplete::SetSlider(float value) {
    if (auto* slider = progressSlider.Get()) slider->SetValue(value);
}

void UIScreenComplete::CheckThresholds() {
    auto* slider = progressSlider.Get();
    if (!slider) return;
    const float v = slider->value();
    if (_starsShown < 2 && v >= kTwoStarsFraction) {
        _starsShown = 2;
        Light(1);
        CountStar();
    }
    // A second `if` rather than an `else`: a bar that jumps from 0 to 0.7 in one frame lights both
    // stars in the same call, in order.
    if (_starsShown <= 2 && v >= kThreeStarsFraction) {
        _starsShown = 3;
        Light(2);
        CountStar();
    }
}

void UIScreenComplete::CountStar() {
    // Stops at the largest int, as going past it would be undefined behaviour.
    if (_moneyShown < std::numeric_limits<int>::max()) ++_moneyShown;
    if (auto* label = totalStarsText.Get()) label->SetText(std::to_string(_moneyShown));
}

void UIScreenComplete::Light(std::size_t star) {
    if (star < stars.size() && stars[star]) stars[star]->AnimateReach();
}

}  // namespace Hypercasual::Template::UI
