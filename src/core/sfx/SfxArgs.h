#pragma once

#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>

namespace Platform {
class Transform;
}

namespace Hypercasual::Template::Sfx {

/// One play: the sound id, the parent of the sound's object (none: `SfxParent`) and its local position.
struct SfxArgs {
    std::string id;
    Platform::Transform* parent = nullptr;
    glm::vec3 pos{0.0f};

    explicit SfxArgs(std::string id_, Platform::Transform* parent_ = nullptr,
                     std::optional<glm::vec3> pos_ = std::nullopt)
        : id(std::move(id_)), parent(parent_), pos(pos_.value_or(glm::vec3(0.0f))) {}
};

}  // namespace Hypercasual::Template::Sfx
