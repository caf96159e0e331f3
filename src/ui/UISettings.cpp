/*
 * Loads and checks the UI settings, then answers two questions for the screens: which button
 * pictures to use and which tip to show. Packs are keyed by colour name, so `UISpriteColorName`
 * ties the enum to the authored data. `OnLoaded` must have passed before `GetCurrentSpritesPack`
 * is called, as the lookup there has no check of its own.
 */
#include "ui/UISettings.h"

#include "platform/data/Json.h"
#include "platform/data/Reflect.h"
#include "platform/loop/Random.h"

namespace Hypercasual::Template::UI {

namespace {

// The colours a pack key may name. A colour added to the enum must be added here and in the
// `switch` below, or loading rejects its pack.
constexpr UISpriteColor kColors[] = {UISpriteColor::Blue, UISpriteColor::Purple, UISpriteColor::Yellow,
                                     UISpriteColor::Green};

}  // namespace

const char* UISpriteColorName(UISpriteColor color) {
    switch (color) {
        case UISpriteColor::Blue:
            return "Blue";
        case UISpriteColor::Purple:
            return "Purple";
        case UISpriteColor::Yellow:
            return "Yellow";
        case UISpriteColor::Green:
            return "Green";
    }
    return "";
}

void UISpritesPack::Reflect(Platform::Fields& f) {
    f("startButton", startButton)("restartButton", restartButton)("nextButton", nextButton);
}

void AdviceUnlockable::Reflect(Platform::Fields& f) {
    f("adviceText", adviceText)("progressionUnlock", progressionUnlock);
}

void UISettings::Reflect(Platform::Fields& f) {
    f("uiSpritesColor", uiSpritesColor)("textColor", textColor)("animIntroModifier", animIntroModifier)(
        "animOutroModifier", animOutroModifier)("animSkipStartIntro", animSkipStartIntro)(
        "advicesAlgorithm", advicesAlgorithm)("advices", advices)("spritePacks", spritePacks)(
        "storeUrl", storeUrl)("privacyPolicyUrl", privacyPolicyUrl);
}

void UISettings::OnLoaded() {
    const std::string file = assetPath();
    // Every key is checked, so a misspelt colour stops the load even when another colour is
    // chosen.
    for (const auto& [key, pack] : spritePacks.Entries()) {
        bool known = false;
        for (UISpriteColor color : kColors) known = known || key == UISpriteColorName(color);
        if (!known)
            throw Platform::DataError(file, "/spritePacks/" + key,
                                      "unknown colour '" + key + "' (Blue, Purple, Yellow or Green)");
    }
    const std::string chosen = UISpriteColorName(uiSpritesColor);
    const UISpritesPack* pack = spritePacks.Find(chosen);
    if (!pack)
        throw Platform::DataError(file, "/spritePacks", "no pack for the chosen colour '" + chosen + "'");
    // Just the chosen pack has to be complete: with Blue chosen, a Yellow pack lacking its next
    // button still loads.
    if (!pack->startButton || !pack->restartButton || !pack->nextButton)
        throw Platform::DataError(file, "/spritePacks/" + chosen,
                                  "the pack needs startButton, restartButton and nextButton");
}

const UISpritesPack& UISettings::GetCurrentSpritesPack() const {
    // Dereferences the result directly, relying on `OnLoaded` having thrown if the pack was
    // absent.
    return *spritePacks.Find(UISpriteColorName(uiSpritesColor));
}

std::string UISettings::GetAdvice(int levelProgressionIndex) const {
    switch (advicesAlgorithm) {
        case UIAdvicesAlgorithm::IndexEqualLevel:
            // With three tips, indices 0 to 2 each get their own; index 3 and negative ones get
            // none.
            if (levelProgressionIndex >= 0 && levelProgressionIndex < static_cast<int>(advices.size()))
                return advices[static_cast<std::size_t>(levelProgressionIndex)].AdviceText();
            return "";
        case UIAdvicesAlgorithm::Random: {
            std::vector<AdviceUnlockable> unlocked;
            for (const auto& advice : advices) {
                // The comparison is strict: a tip with unlock value 3 first joins the draw at
                // index 4.
                if (advice.ProgressionUnlock() < levelProgressionIndex) unlocked.push_back(advice);
            }
            // Early levels may have no tip unlocked yet: show none rather than index an empty list.
            if (unlocked.empty()) return "";
            // Three unlocked tips need an index of 0, 1 or 2, so the size is meant as an excluded
            // upper bound.
            const int index = Platform::Random::Range(0, static_cast<int>(unlocked.size()));
            return unlocked[static_cast<std::size_t>(index)].AdviceText();
        }
        case UIAdvicesAlgorithm::None:
        default:
            return "";
    }
}

}  // namespace Hypercasual::Template::UI
