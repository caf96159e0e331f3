#pragma once

#include <string>
#include <vector>

#include "platform/data/Fields.h"

namespace Hypercasual::Template::Localization {

/// The texts of one identifier, entry k for column k; may be shorter than the column list.
struct LocalizationParams {
    std::vector<std::string> translations;

    const std::vector<std::string>& Translations() const { return translations; }

    void Reflect(Platform::Fields& fields) { fields("translations", translations); }
};

}  // namespace Hypercasual::Template::Localization
