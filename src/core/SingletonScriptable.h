#pragma once

#include <string>

#include "core/ISingletonScriptable.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneHost.h"

namespace Hypercasual::Template::Utilities {

/// A settings asset reached through `Instance()`: loaded on first access from "HC_Settings/" plus the
/// type's simple name and cached for the process. A missing asset gives null and is tried again next time.
template <class T>
class SingletonScriptable : public Platform::Asset, public ISingletonScriptable {
public:
    static T* Instance() {
        if (!_instance) {
            const std::string path = ResourcePath();
            Platform::Log::Info("Loading scriptable - " + path);
            T* loaded = Platform::Resources::Load<T>(path);
            _instance = loaded;
            if (loaded) loaded->Init();
        }
        return _instance.Get();
    }

    /// The asset, for code that cannot run without it: a missing asset is a `FatalError` naming its file.
    static T& Required() {
        if (T* asset = Instance()) return *asset;
        const std::string file = ResourcePath() + ".json";
        throw Platform::FatalError("Missing settings asset " + file + " (" +
                                   Platform::SceneHost::Current().assets().FullPath(file).string() +
                                   "); the game cannot run without it");
    }

    /// "HC_Settings/" followed by the type's simple name.
    static std::string ResourcePath() { return "HC_Settings/" + std::string(T::StaticTypeName()); }

    void Init() override {}

private:
    static inline Platform::Ref<T> _instance;
};

}  // namespace Hypercasual::Template::Utilities
