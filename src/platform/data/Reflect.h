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
        if (std::string problem = c.assets->PathProblem(path); !problem.empty()) c.Fail(problem);
        T* asset = c.assets->Load<T>(path);
        if (!asset) c.Fail("no asset at '" + path + "'");
        v = asset;
    } else {
        // The reference names exactly what the field holds: an object as "#id", a component as "#id/Type".
        Object* object = ReadReference(j, c);
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            const std::string text = j.get<std::string>();
            const std::string wanted(T::StaticTypeName());
            if (dynamic_cast<GameObject*>(object))
                c.Fail("'" + text + "' names a game object; the field holds a " + wanted + ": write '" +
                       text + "/" + wanted + "'");
            c.Fail("'" + text + "' names a " + std::string(object->TypeName()) + "; the field holds a " +
                   wanted);
        }
        v = typed;
    }
}

}  // namespace Platform
