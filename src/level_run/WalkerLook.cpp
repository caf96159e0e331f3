/*
 * Awake passes the session's chosen look to Apply, which can be called again to swap it.
 */
#include "level_run/WalkerLook.h"

#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "progression/Gameplay.h"
#include "progression/LookData.h"
#include "progression/WalkerLooks.h"

namespace Hypercasual::Template::GameplaySystem {

void WalkerLook::Reflect(Platform::Fields& f) {
    f("bodyRenderers", bodyRenderers)("hatParent", hatParent)("tuft", tuft);
}

void WalkerLook::Awake() {
    Gameplay* session = Gameplay::Instance();
    const WalkerLooks* looks = session ? session->Looks() : nullptr;
    if (looks) Apply(looks->Chosen(), looks->ChosenLook());
}

void WalkerLook::Apply(const std::string& name, const LookData& look) {
    for (const auto& renderer : bodyRenderers) {
        if (Platform::MeshRenderer* r = renderer.Get()) r->color = look.color;
    }
    // The old hat goes first, so two are not worn at once; a look without a hat leaves `_hat`
    // null.
    if (Platform::GameObject* old = _hat.Get()) Platform::DestroyImmediate(old);
    _hat = nullptr;
    Platform::Transform* head = hatParent.Get();
    if (look.hat && head) _hat = Platform::Instantiate(*look.hat, head);
    // The tuft shows exactly when no hat was put on, which includes a missing head; SetActive is
    // called only on a change.
    if (Platform::GameObject* t = tuft.Get(); t && t->activeSelf() != !_hat) t->SetActive(!_hat);
    _look = name;
}

}  // namespace Hypercasual::Template::GameplaySystem
