#pragma once

#include <string>

#include "core/localization/SystemLanguage.h"

namespace Hypercasual::Template::UI {

// Texts, sounds and the device language for the screens, safe to ask when a scene has no localization
// or sound service (as in tests of a single screen).

/// The translation of a localization id in the device language.
std::string UIText(const std::string& id);
/// Plays a sound effect by its id.
void UISound(const std::string& id);
/// The device language, whatever the player chose in the settings (the consent rule goes by the device).
Localization::SystemLanguage UIDeviceLanguage();

}  // namespace Hypercasual::Template::UI
