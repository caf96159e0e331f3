#pragma once

#include <string_view>

#include "platform/data/EnumValues.h"

namespace Hypercasual::Template::Localization {

/// Device languages. The numbers are stored in authored column lists and compared by the consent rule, so
/// they never change.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};
PLATFORM_ENUM_VALUES(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese,
                     Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew,
                     Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian,
                     Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian,
                     Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
                     ChineseTraditional, Unknown)

/// The language of a locale code as the platform reports it ("en", "ru_RU", "pt-BR", "zh_TW.UTF-8",
/// "sr@latin"). Only the language and, for Chinese, the script or region count; letter case does not.
/// Empty, "C", "POSIX" and unlisted languages give `Unknown`.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

/// The platform's device language (`Platform::Application::DeviceLanguage()`) as a system language.
SystemLanguage DeviceSystemLanguage();

}  // namespace Hypercasual::Template::Localization
