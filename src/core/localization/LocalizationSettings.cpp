/*
 * Checks the authored translation table as it loads and turns each identifier's texts from a map
 * by language name into a list by column index, which lookups then use. The columns are checked
 * first, because their names decide which text keys are valid and in what order the texts are
 * stored. The first fault found ends the load with an error.
 */
#include "core/localization/LocalizationSettings.h"

#include <algorithm>
#include <string>

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::Localization {

namespace {
std::string NameOf(SystemLanguage language) {
    return std::string(AuthoredEnumValues(SystemLanguage{}).NameOf(language));
}
}  // namespace

void LocalizationSettings::Reflect(Platform::Fields& f) {
    f("enableDebug", enableDebug)("debugLanguage", debugLanguage)("languages", languages)("localizationList",
                                                                                          localizationList);
}

void LocalizationSettings::OnLoaded() {
    const std::string file = assetPath();
    std::vector<std::string> names;
    // Afterwards names[k] is the name of column k, one for each column; the steps below index both
    // lists with the same k.
    for (std::size_t k = 0; k < languages.size(); ++k) {
        const std::string path = "/languages/" + std::to_string(k) + "/languages";
        const auto& served = languages[k].Languages();
        if (served.empty())
            throw Platform::DataError(file, path,
                                      "a column serves at least one language; the first names its texts");
        const std::string name = NameOf(served.front());
        // Only first languages are compared. A language repeated further down another column
        // passes, and lookups then use the earlier column.
        const auto same = std::find(names.begin(), names.end(), name);
        if (same != names.end())
            throw Platform::DataError(file, path + "/0",
                                      "column " + std::to_string(k) + " is named " + name + " as column " +
                                          std::to_string(same - names.begin()) +
                                          " is; each column's first language names it");
        names.push_back(name);
    }
    std::string allowed;
    for (const std::string& name : names) allowed += (allowed.empty() ? "" : ", ") + name;
    if (allowed.empty()) allowed = "none, as there are no columns";

    // The entries are changed in place: Set keeps each key where it was.
    for (const auto& [id, authored] : localizationList.Entries()) {
        const std::string path = Platform::JoinPath("/localizationList", id);
        // The work is done on a copy, so an entry is replaced only once all its texts were found.
        LocalizationParams params = authored;
        for (const auto& [language, text] : params.texts.Entries()) {
            if (std::find(names.begin(), names.end(), language) != names.end()) continue;
            std::string problem = "'" + language + "' names no column; the languages are " + allowed;
            // The key is refused either way; this search only picks the more helpful message. With
            // columns [English] and [Russian, Ukrainian], a text under "Ukrainian" is a known
            // language served by column 1, so the message says to write it under "Russian".
            const std::optional<SystemLanguage> known = AuthoredEnumValues(SystemLanguage{}).Find(language);
            for (std::size_t k = 0; known && k < languages.size(); ++k) {
                const auto& served = languages[k].Languages();
                if (std::find(served.begin(), served.end(), *known) != served.end()) {
                    problem = language + " reads the " + names[k] + " texts: write this one under \"" +
                              names[k] + "\"";
                    break;
                }
            }
            throw Platform::DataError(file, Platform::JoinPath(path, language), problem);
        }
        // Starting from an empty list keeps one text per column even if the entry already held
        // some.
        params.translations.clear();
        for (const std::string& name : names) {
            const std::string* text = params.texts.Find(name);
            // Only an absent key is refused; a text authored as an empty string is accepted.
            if (!text) throw Platform::DataError(file, path, "no text in " + name);
            params.translations.push_back(*text);
        }
        localizationList.Set(id, std::move(params));
    }
}

}  // namespace Hypercasual::Template::Localization
