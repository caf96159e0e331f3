/*
 * Creates an effect from the template registered under its id, places it under the given or
 * default parent and gives it a limited life. The short Spawn overload only packs its arguments
 * into VfxArgs for the other.
 */
#include "core/vfx/VfxController.h"

#include "core/vfx/AutoDestroyAfterTime.h"
#include "core/vfx/VfxParent.h"
#include "core/vfx/VfxSettings.h"
#include "platform/data/Template.h"
#include "platform/loop/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::Vfx {

Platform::GameObject* VfxController::Spawn(const std::string& id, const glm::vec3& position,
                                           Platform::Transform* parent) {
    return Spawn(VfxArgs(id, position, std::nullopt, std::nullopt, parent));
}

Platform::GameObject* VfxController::Spawn(const VfxArgs& vfxArgs) {
    const VfxSettings& settings = VfxSettings::Required();
    const Platform::Ref<Platform::Template>* prefab = settings.VfxPrefabs().Find(vfxArgs.id);
    // An id that is listed but has no template set is treated like an unknown one.
    if (!prefab || !*prefab) {
        Platform::Log::Error("No vfx id - " + vfxArgs.id);
        return nullptr;
    }
    Platform::Transform* parent = vfxArgs.parent ? vfxArgs.parent : &VfxParent::Instance()->transform();
    Platform::GameObject* go = Platform::Instantiate(*prefab->Get(), parent);
    go->transform().SetLocalPosition(vfxArgs.pos);
    if (vfxArgs.rot) go->transform().SetLocalRotation(*vfxArgs.rot);
    if (vfxArgs.scale) go->transform().SetLocalScale(*vfxArgs.scale);
    // Init must follow at once: the timer starts at 0, and an update in that state would remove
    // the effect.
    go->AddComponent<AutoDestroyAfterTime>()->Init(settings.Timer());
    return go;
}

}  // namespace Hypercasual::Template::Vfx
