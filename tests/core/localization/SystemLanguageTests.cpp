/*
 * Checks two fixed tables: the number behind each sampled language and the language chosen for a
 * device locale string. The numbers matter because authored data may name a language by number,
 * and the mapping matters because its result selects the text column. A locale that cannot be
 * matched gives Unknown instead of an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/localization/SystemLanguage.h"

using Hypercasual::Template::Localization::SystemLanguage;
using Hypercasual::Template::Localization::SystemLanguageFromLocale;

namespace {

TEST(SystemLanguageTest, NumbersAreFixed) {
    // Authored column lists and the consent rule store these numbers.
    const struct {
        SystemLanguage language;
        int number;
    } cases[] = {{SystemLanguage::Afrikaans, 0},
                 {SystemLanguage::Belarusian, 3},
                 {SystemLanguage::English, 10},
                 {SystemLanguage::French, 14},
                 {SystemLanguage::German, 15},
                 {SystemLanguage::Russian, 30},
                 {SystemLanguage::Spanish, 34},
                 {SystemLanguage::Ukrainian, 38},
                 {SystemLanguage::ChineseTraditional, 41},
                 {SystemLanguage::Unknown, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Inserting an enumerator in the middle would shift the later numbers and change the
        // meaning of stored data, so samples from start to end are pinned.
        EXPECT_EQ(static_cast<int>(c.language), c.number);
    }
}

// The language code ends at "_", "-", "." or "@", and its case is ignored. It must match as a
// whole: "e" and "english" give Unknown. For Chinese the rest counts too, with the script before
// the region: "zh-HK" is Traditional, but "zh-Hans-HK" is Simplified. An encoding is no region, so
// "zh.UTF-8" stays plain Chinese. The codes "iw" and "in" are old forms for Hebrew and Indonesian.
TEST(SystemLanguageTest, LocaleCodesMapToLanguages) {
    const struct {
        std::string locale;
        SystemLanguage expected;
    } cases[] = {
        {"en", SystemLanguage::English},
        {"en_US", SystemLanguage::English},
        {"EN-gb", SystemLanguage::English},
        {"ru", SystemLanguage::Russian},
        {"ru_RU", SystemLanguage::Russian},
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"be_BY", SystemLanguage::Belarusian},
        {"es", SystemLanguage::Spanish},
        {"es-419", SystemLanguage::Spanish},
        {"de_AT", SystemLanguage::German},
        {"fr_CA.utf8", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"nn", SystemLanguage::Norwegian},
        {"sr@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"in", SystemLanguage::Indonesian},
        {"ca_ES@valencia", SystemLanguage::Catalan},
        {"eu", SystemLanguage::Basque},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh.UTF-8", SystemLanguage::Chinese},
        // Nothing a column could list: the lookup then falls back to column 0.
        {"", SystemLanguage::Unknown},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"e", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
        {"_RU", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        // The quotes keep the empty locale visible in a failure message.
        SCOPED_TRACE("'" + c.locale + "'");
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected);
    }
}

}  // namespace
