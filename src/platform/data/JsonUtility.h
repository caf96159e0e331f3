#pragma once

#include <string>
#include <string_view>

#include "platform/data/Fields.h"

namespace Platform {

/// Plain-object JSON as saved records need it.
class JsonUtility {
public:
    /// The reflected fields, compact (no spaces, no line breaks), in declaration order.
    template <class T>
    static std::string ToJson(T& object) {
        return WriteFields(object).dump();
    }

    /// Populates an existing object: members present set their fields, missing ones keep their values,
    /// unknown members are ignored. Text that the JSON reader refuses (`ParseJson`: syntax, UTF-8, a number
    /// too large, too deep), text that is not a JSON object, or a member of the wrong type, is a `DataError`
    /// (source named `source`); a refused member leaves the object partly filled.
    template <class T>
    static void FromJsonOverwrite(std::string_view text, T& object, const std::string& source = "json") {
        ReadContext context;
        context.file = source;
        context.strict = false;
        ReadFields(ParseJson(text, source), object, context);
    }
};

}  // namespace Platform
