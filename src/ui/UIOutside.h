#pragma once

#include <string>

namespace Hypercasual::Template::UI {

// What the screens ask of the localization, the sound effects and the services. Every such call of the
// UI goes through these functions, so UIOutside.cpp is the one place that knows those subsystems.

/// The system language numbers the screens test for (the platform's fixed numbering).
inline constexpr int kSystemLanguageEnglish = 10;
inline constexpr int kSystemLanguageRussian = 30;

/// The translation of a localization id in the device language.
std::string UIText(const std::string& id);
/// Plays a sound effect by its id.
void UISound(const std::string& id);
/// The device language, in the system language numbering.
int UIDeviceLanguage();
/// Starts the services the player consented to, in this order: analytics, the consent event, the social
/// SDK, adverts.
void UIStartConsentedServices();

}  // namespace Hypercasual::Template::UI
