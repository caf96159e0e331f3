#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The project's tags. While none are authored every tag is accepted; once they are, only those and
/// "Untagged". Each engine holds one, read from its project settings (`TagsAndLayers`); `Tags` answers from
/// the current engine's.
class TagList {
public:
    /// Accepts every tag.
    TagList() = default;
    explicit TagList(std::vector<std::string> tags) : _tags(std::move(tags)) {}

    bool IsDefined(std::string_view tag) const;
    /// The authored tags; null while every tag is accepted.
    const std::vector<std::string>* authored() const { return _tags ? &*_tags : nullptr; }

private:
    std::optional<std::vector<std::string>> _tags;
};

}  // namespace Platform
