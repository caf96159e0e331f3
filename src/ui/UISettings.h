#pragma once

#include <string>
#include <vector>

#include "core/SingletonScriptable.h"
#include "platform/data/Dictionary.h"
#include "platform/data/EnumValues.h"
#include "platform/scene/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Sprite.h"

namespace Hypercasual::Template::UI {

enum class UISpriteColor : int { Blue = 0, Purple = 1, Yellow = 2, Green = 3 };
PLATFORM_ENUM_VALUES(UISpriteColor, Blue, Purple, Yellow, Green)

/// "Blue", "Purple", "Yellow", "Green": the keys of the authored sprite packs.
const char* UISpriteColorName(UISpriteColor color);

enum class UIAdvicesAlgorithm : int { Random = 0, IndexEqualLevel = 1, None = 2 };
PLATFORM_ENUM_VALUES(UIAdvicesAlgorithm, Random, IndexEqualLevel, None)

/// The button pictures of one colour: the start, restart and next buttons.
struct UISpritesPack {
    Platform::Ref<Platform::Sprite> startButton;
    Platform::Ref<Platform::Sprite> restartButton;
    Platform::Ref<Platform::Sprite> nextButton;

    Platform::Sprite* StartButton() const { return startButton.Get(); }
    Platform::Sprite* RestartButton() const { return restartButton.Get(); }
    Platform::Sprite* NextButton() const { return nextButton.Get(); }
    void Reflect(Platform::Fields& f);
};

/// Sprite packs by colour name.
using UISpritePacksDictionary = Platform::Dictionary<UISpritesPack>;

/// A start-screen tip and the progression index it unlocks after.
struct AdviceUnlockable {
    std::string adviceText;
    int progressionUnlock = 0;

    const std::string& AdviceText() const { return adviceText; }
    int ProgressionUnlock() const { return progressionUnlock; }
    void Reflect(Platform::Fields& f);
};

/// The UI's settings asset: the button colour, the text colour, the screens' animation speeds, the
/// start-screen tips with the rule that picks one, and the two web pages the UI opens. Checked as it
/// loads: every pack key must be a colour and the chosen colour's pack must hold all three pictures.
class UISettings final : public Utilities::SingletonScriptable<UISettings> {
public:
    PLATFORM_TYPE(UISettings)

    const Platform::Color& TextColor() const { return textColor; }
    float AnimIntroModifier() const { return animIntroModifier; }
    float AnimOutroModifier() const { return animOutroModifier; }
    bool AnimSkipStartIntro() const { return animSkipStartIntro; }
    const std::vector<AdviceUnlockable>& Advices() const { return advices; }
    const UISpritePacksDictionary& SpritePacks() const { return spritePacks; }
    /// The store page the rate-us button opens.
    const std::string& StoreUrl() const { return storeUrl; }
    /// The privacy policy the consent panel opens.
    const std::string& PrivacyPolicyUrl() const { return privacyPolicyUrl; }

    /// The pack of the chosen colour (present: loading checked it).
    const UISpritesPack& GetCurrentSpritesPack() const;
    /// The localization id of the start screen's tip for a level; empty when there is none.
    std::string GetAdvice(int levelProgressionIndex) const;

    void Reflect(Platform::Fields& fields) override;
    void OnLoaded() override;

private:
    UISpriteColor uiSpritesColor = UISpriteColor::Blue;
    Platform::Color textColor;
    float animIntroModifier = 1.0f;
    float animOutroModifier = 1.0f;
    bool animSkipStartIntro = false;
    UIAdvicesAlgorithm advicesAlgorithm = UIAdvicesAlgorithm::None;
    std::vector<AdviceUnlockable> advices;
    UISpritePacksDictionary spritePacks;
    std::string storeUrl;
    std::string privacyPolicyUrl;
};

}  // namespace Hypercasual::Template::UI
