/*
 * Routes tag checks and replacement to the current host's list.
 */
#include "platform/scene/Tags.h"

#include "platform/scene/SceneHost.h"
#include "platform/scene/TagList.h"

namespace Platform {

bool Tags::IsDefined(std::string_view tag) {
    // The order matters: Current throws without a host, so HasCurrent must short-circuit it.
    return !SceneHost::HasCurrent() || SceneHost::Current().tags().IsDefined(tag);
}

void Tags::Set(std::vector<std::string> tags) {
    SceneHost::Current().SetTags(TagList(std::move(tags)));
}

}  // namespace Platform
