#pragma once

#include <vector>

#include "core/SingletonScriptable.h"
#include "core/localization/LocalizationLanguage.h"
#include "core/localization/LocalizationParamsDictionary.h"
#include "core/localization/SystemLanguage.h"

namespace Hypercasual::Template::Localization {

/// The translation table: language columns (column 0 is the fallback) and the texts by identifier, each
/// identifier's texts keyed by the language that names each column (its first). Loading refuses a column
/// with no language, two columns named by the same language, an identifier without a text for some column,
/// and a text under a language that names no column, each naming the file and the JSON path.
class LocalizationSettings final : public Utilities::SingletonScriptable<LocalizationSettings> {
public:
    PLATFORM_TYPE(LocalizationSettings)

    /// Travels with the asset; nothing reads it.
    bool EnableDebug() const { return enableDebug; }
    /// Travels with the asset; the language choice never consults it.
    SystemLanguage DebugLanguage() const { return debugLanguage; }
    /// Position k is column k.
    const std::vector<LocalizationLanguage>& Languages() const { return languages; }
    const LocalizationParamsDictionary& LocalizationList() const { return localizationList; }

    void Reflect(Platform::Fields& fields) override;
    /// Puts each identifier's texts in column order, refusing what cannot be (see above).
    void OnLoaded() override;

private:
    bool enableDebug = false;
    SystemLanguage debugLanguage = SystemLanguage::English;
    std::vector<LocalizationLanguage> languages;
    LocalizationParamsDictionary localizationList;
};

}  // namespace Hypercasual::Template::Localization
