#include "platform/scene/Tags.h"

#include <algorithm>
#include <optional>

namespace Platform {

namespace {
std::optional<std::vector<std::string>>& List() {
    static std::optional<std::vector<std::string>> list;
    return list;
}
}  // namespace

bool Tags::IsDefined(std::string_view tag) {
    const auto& list = List();
    if (!list || tag == "Untagged") return true;
    return std::find(list->begin(), list->end(), tag) != list->end();
}

void Tags::Set(std::vector<std::string> tags) {
    List() = std::move(tags);
}

void Tags::Reset() {
    List().reset();
}

}  // namespace Platform
