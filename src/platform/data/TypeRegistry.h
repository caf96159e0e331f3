#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/Asset.h"
#include "platform/scene/Component.h"

namespace Platform {

/// Components and assets that authored data may name, by their simple type name. Each folder registers
/// its types with one explicit call (`RegisterPhysicsTypes(registry)`), so a test links what it uses.
class TypeRegistry {
public:
    template <class T>
    void Register() {
        const std::string name(T::StaticTypeName());
        if constexpr (std::is_base_of_v<Component, T>) {
            _components[name] = [] { return std::unique_ptr<Component>(new T()); };
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "only components and assets are registered");
            _assets[name] = [] { return std::unique_ptr<Asset>(new T()); };
        }
    }

    bool HasComponent(std::string_view name) const { return _components.count(std::string(name)) != 0; }
    bool HasAsset(std::string_view name) const { return _assets.count(std::string(name)) != 0; }
    /// A new component of the named type, or null when the name is unknown.
    std::unique_ptr<Component> CreateComponent(std::string_view name) const;
    /// A new asset of the named type, or null when the name is unknown.
    std::unique_ptr<Asset> CreateAsset(std::string_view name) const;

private:
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> _components;
    std::map<std::string, std::function<std::unique_ptr<Asset>()>, std::less<>> _assets;
};

}  // namespace Platform
