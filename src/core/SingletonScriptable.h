#pragma once

#include <string>

#include "core/ISingletonScriptable.h"
#include "platform/data/AssetDatabase.h"
#include "platform/loop/Log.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::Utilities {

/// A settings asset reached through `Instance()`: loaded on first access from "HC_Settings/" plus the
/// type's simple name and cached for the process. A missing asset gives null and is tried again next time.
template <class T>
class SingletonScriptable : public Platform::Asset, public ISingletonScriptable {
public:
    static T* Instance() {
        if (!_instance) {
            const std::string path = "HC_Settings/" + std::string(T::StaticTypeName());
            Platform::Log::Info("Loading scriptable - " + path);
            T* loaded = Platform::Resources::Load<T>(path);
            _instance = loaded;
            if (loaded) loaded->Init();
        }
        return _instance.Get();
    }

    void Init() override {}

private:
    static inline Platform::Ref<T> _instance;
};

}  // namespace Hypercasual::Template::Utilities
