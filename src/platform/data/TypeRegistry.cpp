/*
 * Finds the factory registered under a name and runs it, so each successful call builds a new
 * object owned by the caller.
 */
#include "platform/data/TypeRegistry.h"

namespace Platform {

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second();
}

std::unique_ptr<Asset> TypeRegistry::CreateAsset(std::string_view name) const {
    auto it = _assets.find(name);
    return it == _assets.end() ? nullptr : it->second();
}

}  // namespace Platform
