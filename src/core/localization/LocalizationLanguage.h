#pragma once

#include <vector>

#include "core/localization/SystemLanguage.h"
#include "platform/data/Fields.h"

namespace Hypercasual::Template::Localization {

/// One column of the translation table: the device languages it serves. The first of them names the
/// column: each identifier's text for the column is authored under that language's name.
struct LocalizationLanguage {
    std::vector<SystemLanguage> languages;

    const std::vector<SystemLanguage>& Languages() const { return languages; }

    void Reflect(Platform::Fields& fields) { fields("languages", languages); }
};

}  // namespace Hypercasual::Template::Localization
