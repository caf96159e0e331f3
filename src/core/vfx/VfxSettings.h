#pragma once

#include "core/SingletonScriptable.h"
#include "core/vfx/VfxPrefabDictionary.h"

namespace Hypercasual::Template::Vfx {

/// The effect template of every effect id and the one lifetime they all share.
class VfxSettings final : public Utilities::SingletonScriptable<VfxSettings> {
public:
    PLATFORM_TYPE(VfxSettings)

    /// Seconds of scaled game time a spawned effect lives.
    float Timer() const { return _timer; }
    const VfxPrefabDictionary& VfxPrefabs() const { return _vfxPrefabs; }

    void Reflect(Platform::Fields& fields) override;

private:
    float _timer = 2.0f;
    VfxPrefabDictionary _vfxPrefabs;
};

}  // namespace Hypercasual::Template::Vfx
