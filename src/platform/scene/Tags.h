#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The project's tags (authored in ProjectSettings/TagsAndLayers.json). While no list is authored every
/// tag is accepted; once one is, templates may only use its tags.
class Tags {
public:
    static bool IsDefined(std::string_view tag);
    /// Replaces the list; "Untagged" is always defined.
    static void Set(std::vector<std::string> tags);
    /// Back to accepting every tag.
    static void Reset();
};

}  // namespace Platform
