#pragma once

#include <optional>
#include <string>

#include "core/SingletonMono.h"
#include "core/localization/SystemLanguage.h"

namespace Hypercasual::Template::Localization {

/// Looks texts up by identifier in the player's language. Nothing is cached: every call reads the device
/// language and walks the columns again, so a language change shows in the next text a screen sets.
class LocalizationController final : public Utilities::SingletonMono<LocalizationController> {
public:
    PLATFORM_TYPE(LocalizationController)

    /// `systemLanguage` when given, else the device's language.
    SystemLanguage GetLanguage(std::optional<SystemLanguage> systemLanguage = std::nullopt) const;
    /// The text of `id` in the first column that serves the language (column 0 when none does). An unknown
    /// id, or an entry with no text for that column, logs an error and gives the empty string.
    std::string GetTranslation(const std::string& id,
                               std::optional<SystemLanguage> systemLanguage = std::nullopt) const;
};

}  // namespace Hypercasual::Template::Localization
