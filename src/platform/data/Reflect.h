#pragma once

// Everything a `Reflect` function needs, including reading references to objects, components and assets.

#include "platform/data/AssetDatabase.h"
#include "platform/data/Fields.h"
#include "platform/scene/GameObject.h"

namespace Platform {

template <class T>
void Codec<Ref<T>>::Read(const Json& j, Ref<T>& v, ReadContext& c) {
    if (j.is_null()) {
        v.Reset();
        return;
    }
    if constexpr (std::is_base_of_v<Asset, T>) {
        if (!j.is_string()) c.Fail("expected an asset path (string), found " + DescribeJsonType(j));
        if (!c.assets) c.Fail("asset references cannot be read here");
        const std::string path = j.get<std::string>();
        T* asset = c.assets->Load<T>(path);
        if (!asset) c.Fail("no asset at '" + path + "'");
        v = asset;
    } else {
        Object* object = ReadReference(j, c);
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            // "#id" into a component field takes that object's first component of the type.
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                if constexpr (std::is_base_of_v<Component, T>) typed = go->GetComponent<T>();
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                if constexpr (std::is_same_v<T, GameObject>) typed = &component->gameObject();
            }
        }
        if (!typed)
            c.Fail("'" + j.get<std::string>() + "' does not name a " + std::string(T::StaticTypeName()));
        v = typed;
    }
}

}  // namespace Platform
