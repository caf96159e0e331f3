/*
 * Maps the platform's locale code to one of the numbered languages. The code is cut at its first
 * separator and the language part is looked up in a table without regard to case. Chinese leaves
 * that path early, since its script or region decides between three values. Nothing is cached, so
 * the device language is asked for at each call.
 */
#include "core/localization/SystemLanguage.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/services/Application.h"

namespace Hypercasual::Template::Localization {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// ISO 639 codes, including the old ones some systems still report (iw, in) and the three-letter forms.
constexpr std::pair<std::string_view, SystemLanguage> kLanguages[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"mo", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"eng", SystemLanguage::English},
    {"rus", SystemLanguage::Russian},      {"spa", SystemLanguage::Spanish},
    {"deu", SystemLanguage::German},       {"ger", SystemLanguage::German},
    {"fra", SystemLanguage::French},
};

SystemLanguage Chinese(std::string_view rest) {
    // The script decides where it is given; otherwise the region: Taiwan, Hong Kong and Macau write
    // traditional characters, everyone else simplified. A bare "zh" says neither.
    if (rest.empty()) return SystemLanguage::Chinese;
    // Lowercased here because the caller passes this part in its original case, such as "Hant-HK"
    // or "TW.UTF-8".
    const std::string r = Lower(rest);
    // The script is tested before the region, so "Hans-HK" gives simplified although Hong Kong
    // alone would give traditional.
    if (r.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
    if (r.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
    for (std::string_view region : {"tw", "hk", "mo"}) {
        // Only the first two characters are compared, so an encoding after the region does no
        // harm: "tw.utf-8" still matches "tw". Here "mo" is Macau, while in the table above it is
        // a language code for Romanian.
        if (r.substr(0, 2) == region) return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::ChineseSimplified;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // "ll", "ll_RR", "ll-Scrp-RR", "ll_RR.UTF-8", "ll@variant"
    const std::size_t end = locale.find_first_of("_-.@");
    // Without a separator, end is npos and substr takes the whole text, so "en" stays "en" and
    // "pt-BR" gives "pt". An empty locale gives an empty code, which matches no entry.
    const std::string language = Lower(locale.substr(0, end));
    std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end + 1);
    if (language == "zh" || language == "zho" || language == "chi") {
        // What follows a dot or an at sign is an encoding or variant, not a region. Without this
        // step "zh.UTF-8" would pass "UTF-8" on and come out as simplified instead of plain
        // Chinese.
        if (end != std::string_view::npos && (locale[end] == '.' || locale[end] == '@')) rest = {};
        return Chinese(rest);
    }
    for (const auto& [code, value] : kLanguages) {
        // The whole code must match: "eng" is found through its own entry, not through "en".
        if (code == language) return value;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage() {
    return SystemLanguageFromLocale(Platform::Application::DeviceLanguage());
}

}  // namespace Hypercasual::Template::Localization
