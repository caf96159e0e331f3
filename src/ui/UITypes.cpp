/*
 * Makes the UI known to the platform by name. Component and settings types go into the registry
 * that is passed in, button handlers into UiOperations, and the event that ends an outro into
 * AnimationEvents. The last two are filled through static calls, so they do not depend on which
 * registry the caller hands over. The HUD's own registration runs at the end with the same
 * registry.
 */
#include "ui/UITypes.h"

#include "platform/animation/AnimationEvents.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/UiOperations.h"
#include "ui/UIButtonClick.h"
#include "ui/UICompleteStar.h"
#include "ui/HudTypes.h"
#include "ui/UILevelRoot.h"
#include "ui/UILocalizedText.h"
#include "ui/UIMapLevel.h"
#include "ui/UIPausePanel.h"
#include "ui/UIScreenMap.h"
#include "ui/UILooksPanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIRunControls.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template {

void RegisterUITypes(Platform::TypeRegistry& registry) {
    // Listed by hand, one line a class. UIScreenLevelEnd has no entry: it is a shared base and
    // carries no PLATFORM_TYPE of its own.
    registry.Register<UI::UILevelRoot>();
    registry.Register<UI::UIScreenStart>();
    registry.Register<UI::UIScreenGameplay>();
    registry.Register<UI::UIScreenComplete>();
    registry.Register<UI::UIScreenFail>();
    registry.Register<UI::UISettings>();
    registry.Register<UI::UIButtonClick>();
    registry.Register<UI::UILocalizedText>();
    // This one lives in the GameplaySystem namespace, unlike the others in the list.
    registry.Register<GameplaySystem::UICompleteStar>();
    registry.Register<UI::UIRunControls>();
    registry.Register<UI::UIPausePanel>();
    registry.Register<UI::UIScreenMap>();
    registry.Register<UI::UIMapLevel>();
    registry.Register<UI::UILooksPanel>();
    registry.Register<UI::UISettingsScreen>();

    using Platform::UiOperations;
    // The authored UI binds its buttons by these strings. The compiler checks the member pointer
    // but not the string, so after renaming a method keep the old string or change the authored
    // data with it.
    UiOperations::Register<UI::UILevelRoot>("StartButtonPressed", &UI::UILevelRoot::StartButtonPressed);
    UiOperations::Register<UI::UILevelRoot>("CompleteButtonPressed", &UI::UILevelRoot::CompleteButtonPressed);
    UiOperations::Register<UI::UILevelRoot>("FailButtonPressed", &UI::UILevelRoot::FailButtonPressed);
    UiOperations::Register<UI::UILevelRoot>("RateUsPressed", &UI::UILevelRoot::RateUsPressed);
    UiOperations::Register<UI::UILevelRoot>("RateUsCanceled", &UI::UILevelRoot::RateUsCanceled);
    UiOperations::Register<UI::UILevelRoot>("SkipLevel", &UI::UILevelRoot::SkipLevel);
    UiOperations::Register<UI::UIRunControls>("Pause", &UI::UIRunControls::Pause);
    UiOperations::Register<UI::UIRunControls>("Undo", &UI::UIRunControls::Undo);
    UiOperations::Register<UI::UIRunControls>("Clear", &UI::UIRunControls::Clear);
    UiOperations::Register<UI::UIRunControls>("CycleSpeed", &UI::UIRunControls::CycleSpeed);
    UiOperations::Register<UI::UIPausePanel>("Resume", &UI::UIPausePanel::Resume);
    UiOperations::Register<UI::UIPausePanel>("Restart", &UI::UIPausePanel::Restart);
    UiOperations::Register<UI::UIPausePanel>("ToggleSound", &UI::UIPausePanel::ToggleSound);
    // The map is opened through the level root; the map itself offers only Close here. Its Pick
    // needs a level index, so Build connects it to each card's button in code.
    UiOperations::Register<UI::UILevelRoot>("OpenMap", &UI::UILevelRoot::OpenMap);
    UiOperations::Register<UI::UIScreenMap>("Close", &UI::UIScreenMap::Close);
    // "Open" and "Close" are used by several classes; the type argument tells the entries apart,
    // so a name has to be unique only within its class.
    UiOperations::Register<UI::UILooksPanel>("Open", &UI::UILooksPanel::Open);
    UiOperations::Register<UI::UILooksPanel>("Close", &UI::UILooksPanel::Close);
    UiOperations::Register<UI::UILooksPanel>("Buy", &UI::UILooksPanel::Buy);
    UiOperations::Register<UI::UIPausePanel>("OpenSettings", &UI::UIPausePanel::OpenSettings);
    UiOperations::Register<UI::UISettingsScreen>("Open", &UI::UISettingsScreen::Open);
    UiOperations::Register<UI::UISettingsScreen>("Close", &UI::UISettingsScreen::Close);
    // A separate entry from the pause panel's of the same name, though this handler changes the
    // sound through UIPausePanel as well.
    UiOperations::Register<UI::UISettingsScreen>("ToggleSound", &UI::UISettingsScreen::ToggleSound);
    UiOperations::Register<UI::UISettingsScreen>("ToggleMusic", &UI::UISettingsScreen::ToggleMusic);
    UiOperations::Register<UI::UISettingsScreen>("NextLanguage", &UI::UISettingsScreen::NextLanguage);
    UiOperations::Register<UI::UISettingsScreen>("ToggleConsent", &UI::UISettingsScreen::ToggleConsent);
    UiOperations::Register<UI::UISettingsScreen>("PrivacyPolicy", &UI::UISettingsScreen::PrivacyPolicy);
    // Init calls this and GDPR_Accept directly too, so both must work without a button press
    // behind them.
    UiOperations::Register<UI::UIScreenStart>("OpenGDPR", &UI::UIScreenStart::OpenGDPR);
    UiOperations::Register<UI::UIScreenStart>("GDPR_Accept", &UI::UIScreenStart::GDPR_Accept);
    UiOperations::Register<UI::UIScreenStart>("GDPR_Cancel", &UI::UIScreenStart::GDPR_Cancel);
    UiOperations::Register<UI::UIScreenStart>("GDPR_PrivacyPolicy", &UI::UIScreenStart::GDPR_PrivacyPolicy);

    // The screens' outros end with this event.
    Platform::AnimationEvents::Register<UI::UIScreen>("OnHidden", &UI::UIScreen::OnHidden);
    RegisterHudTypes(registry);
}

}  // namespace Hypercasual::Template
