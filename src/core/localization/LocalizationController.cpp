/*
 * Turns an identifier into text in two steps: the language picks a column of the settings table,
 * then the identifier picks the entry whose text for that column is returned. The settings asset
 * must exist, since a missing one throws rather than giving an empty string.
 */
#include "core/localization/LocalizationController.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "core/localization/LocalizationSettings.h"
#include "platform/loop/Log.h"

namespace Hypercasual::Template::Localization {

SystemLanguage LocalizationController::GetLanguage(std::optional<SystemLanguage> systemLanguage) const {
    const SystemLanguage device = DeviceSystemLanguage();
    // The device language is read even when the caller names a language; it is then simply unused.
    return systemLanguage.value_or(device);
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
    // Loading fills one text per column, so the index normally fits. With no columns at all,
    // column stays 0 over an empty list and the error below is logged.
    if (column < params->Translations().size()) return params->Translations()[column];
    // No fallback to column 0 here: a missing text is an authoring fault worth seeing.
    Platform::Log::Error(fmt::format("No localization index (id---index) - {0} --- {1}", id, column));
    return {};
}

}  // namespace Hypercasual::Template::Localization
