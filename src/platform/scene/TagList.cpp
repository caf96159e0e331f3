/*
 * Decides whether a tag is accepted, by exact, case-sensitive comparison.
 */
#include "platform/scene/TagList.h"

#include <algorithm>

namespace Platform {

bool TagList::IsDefined(std::string_view tag) const {
    // A list that is present but empty still accepts "Untagged" alone.
    if (!_tags || tag == "Untagged") return true;
    return std::find(_tags->begin(), _tags->end(), tag) != _tags->end();
}

}  // namespace Platform
