#pragma once

#include <string>
#include <vector>

#include "platform/data/Dictionary.h"
#include "platform/data/Fields.h"

namespace Hypercasual::Template::Localization {

/// The texts of one identifier, authored by the language that names each column
/// (`{"English": "Level", "Russian": "Уровень"}`); `Translations()` holds them in column order once the
/// settings have loaded (`LocalizationSettings`), entry k for column k.
struct LocalizationParams {
    /// As authored, by language name.
    Platform::Dictionary<std::string> texts;
    std::vector<std::string> translations;

    const std::vector<std::string>& Translations() const { return translations; }
};

}  // namespace Hypercasual::Template::Localization

namespace Platform {

template <>
struct Codec<Hypercasual::Template::Localization::LocalizationParams> {
    static void Read(const Json& j, Hypercasual::Template::Localization::LocalizationParams& v,
                     ReadContext& c) {
        if (!j.is_object())
            c.Fail("expected the texts by language ({\"English\": \"...\", ...}), found " +
                   DescribeJsonType(j));
        if (const auto old = j.find("translations"); old != j.end() && old->is_array()) {
            c.path = JoinPath(c.path, "translations");
            c.Fail(
                "texts in column order are not read: key each by its column's language, as {\"English\": "
                "\"...\", \"Russian\": \"...\"}");
        }
        Codec<Dictionary<std::string>>::Read(j, v.texts, c);
    }
    static Json Write(const Hypercasual::Template::Localization::LocalizationParams& v) {
        return Codec<Dictionary<std::string>>::Write(v.texts);
    }
};

}  // namespace Platform
