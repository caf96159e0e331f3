#include "platform/scene/Tags.h"

#include "platform/loop/Engine.h"

namespace Platform {

bool Tags::IsDefined(std::string_view tag) {
    return !Engine::HasCurrent() || Engine::Current().tags().IsDefined(tag);
}

void Tags::Set(std::vector<std::string> tags) {
    Engine::Current().SetTags(TagList(std::move(tags)));
}

}  // namespace Platform
