#pragma once

#include <vector>

#include "platform/scene/Ref.h"

namespace Hypercasual::Template::GameplaySystem {

class DestructableObj;

/// Every live breakable wall, scanned in full by each hammer hit (levels hold few walls).
class DestructableCollection {
public:
    DestructableCollection() = delete;
    static inline std::vector<Platform::Ref<DestructableObj>> DestructableObjs;
};

}  // namespace Hypercasual::Template::GameplaySystem
