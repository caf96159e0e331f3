/*
 * Resolves the language texts are shown in and looks texts up in the column of the settings table
 * that serves it. Awake restores the stored choice into _chosen, ChooseLanguage replaces it
 * together with the preference, and GetLanguage reads it at each lookup, falling back to the
 * device. Both ways into _chosen accept only languages that ChoosableLanguages lists, so a chosen
 * language names a column when it is set.
 */
#include "core/localization/LocalizationController.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include <fmt/format.h>

#include "core/localization/LocalizationSettings.h"
#include "platform/loop/Log.h"
#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template::Localization {

void LocalizationController::Awake() {
    const std::string stored = Platform::PlayerPrefs::GetString(kLanguageKey);
    if (stored.empty()) return;
    const auto language = AuthoredEnumValues(SystemLanguage{}).Find(stored);
    const auto choosable = ChoosableLanguages();
    // A name can be a valid SystemLanguage and still be refused here, when no column of the table
    // starts with it.
    if (!language || std::find(choosable.begin(), choosable.end(), *language) == choosable.end()) {
        // A hand-edited or older file: the device's language serves, and the value stays for the player to
        // replace in the settings.
        Platform::Log::Error(fmt::format("Unknown language in the preferences - {0}", stored));
        return;
    }
    _chosen = language;
}

SystemLanguage LocalizationController::DeviceLanguage() const {
    return DeviceSystemLanguage();
}

SystemLanguage LocalizationController::GetLanguage(std::optional<SystemLanguage> systemLanguage) const {
    if (systemLanguage) return *systemLanguage;
    if (_chosen) return *_chosen;
    return DeviceLanguage();
}

std::vector<SystemLanguage> LocalizationController::ChoosableLanguages() {
    std::vector<SystemLanguage> out;
    for (const auto& column : LocalizationSettings::Required().Languages()) {
        // With columns [English] and [Russian, Ukrainian] this offers English and Russian; a
        // device set to Ukrainian still reads column 1 through GetTranslation.
        if (!column.Languages().empty()) out.push_back(column.Languages().front());
    }
    return out;
}

void LocalizationController::ChooseLanguage(std::optional<SystemLanguage> language) {
    if (language) {
        const auto choosable = ChoosableLanguages();
        // Checked before anything is written, so a refused language leaves both the preference and
        // _chosen as they were.
        if (std::find(choosable.begin(), choosable.end(), *language) == choosable.end())
            throw std::invalid_argument("no translations for that language");
        Platform::PlayerPrefs::SetString(kLanguageKey,
                                         std::string(AuthoredEnumValues(SystemLanguage{}).NameOf(*language)));
    } else {
        Platform::PlayerPrefs::DeleteKey(kLanguageKey);
    }
    _chosen = language;
    // Raised last, so a handler that asks for a text already gets the new language; choosing the
    // current language again raises it too.
    LanguageChanged.Invoke();
}

std::string LocalizationController::GetTranslation(const std::string& id,
                                                   std::optional<SystemLanguage> systemLanguage) const {
    const SystemLanguage language = GetLanguage(systemLanguage);
    const LocalizationSettings& settings = LocalizationSettings::Required();

    // The first column that lists the language wins; unlisted languages read column 0.
    std::size_t column = 0;
    const auto& columns = settings.Languages();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& served = columns[i].Languages();
        if (std::find(served.begin(), served.end(), language) != served.end()) {
            column = i;
            break;
        }
    }

    const LocalizationParams* params = settings.LocalizationList().Find(id);
    if (!params) {
        Platform::Log::Error("No localization id - " + id);
        return {};
    }
    // Entry k belongs to column k, so column 1 needs at least two entries.
    if (column < params->Translations().size()) return params->Translations()[column];
    // No fallback to column 0 here: a missing text is an authoring fault worth seeing.
    Platform::Log::Error(fmt::format("No localization index (id---index) - {0} --- {1}", id, column));
    return {};
}

}  // namespace Hypercasual::Template::Localization
