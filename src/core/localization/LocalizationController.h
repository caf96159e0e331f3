#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "core/localization/SystemLanguage.h"
#include "platform/scene/Event.h"

namespace Hypercasual::Template::Localization {

/// Looks texts up by identifier in the player's language: the one chosen in the settings, else the
/// device's. The device language is read on every call, so a change of it shows in the next text a screen
/// sets; a choice in the settings is announced by `LanguageChanged`, so screens can set their texts again.
class LocalizationController final : public Utilities::SingletonMono<LocalizationController> {
public:
    PLATFORM_TYPE(LocalizationController)

    /// Preference: the name of the language chosen in the settings ("French"); absent, the device's.
    static constexpr const char* kLanguageKey = "language";

    /// `systemLanguage` when given, else the chosen language, else the device's.
    SystemLanguage GetLanguage(std::optional<SystemLanguage> systemLanguage = std::nullopt) const;
    /// The device's language, whatever was chosen.
    SystemLanguage DeviceLanguage() const;
    /// The language chosen in the settings; none while the device's is used.
    std::optional<SystemLanguage> ChosenLanguage() const { return _chosen; }
    /// The languages a player can choose: the first of each column of the table, in its order.
    static std::vector<SystemLanguage> ChoosableLanguages();
    /// Keeps the choice in the preferences (none: back to the device's) and raises `LanguageChanged`.
    /// A language the table has no column for is refused (`std::invalid_argument`).
    void ChooseLanguage(std::optional<SystemLanguage> language);
    /// Raised after the chosen language changed.
    Platform::Event<> LanguageChanged;
    /// The text of `id` in the first column that serves the language (column 0 when none does). An unknown
    /// id, or an entry with no text for that column, logs an error and gives the empty string.
    std::string GetTranslation(const std::string& id,
                               std::optional<SystemLanguage> systemLanguage = std::nullopt) const;

protected:
    void Awake() override;

private:
    std::optional<SystemLanguage> _chosen;
};

}  // namespace Hypercasual::Template::Localization
