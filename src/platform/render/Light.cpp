/*
 * Keeps a light registered with the render system while it is enabled, and asks that system for
 * the main one.
 */
#include "platform/render/Light.h"

#include "platform/data/Fields.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

Light* Light::main() {
    const RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    return system ? system->mainLight() : nullptr;
}

void Light::Reflect(Fields& fields) {
    fields("color", color)("intensity", intensity)("shadows", shadows)("shadowStrength", shadowStrength)(
        "shadowDistance", shadowDistance)("shadowSoftness", shadowSoftness);
}

void Light::OnEnable() {
    _registeredIn = &Engine::Current().System<RenderSystem>();
    _registeredIn->Add(*this);
}

// Leaves the system remembered in OnEnable rather than looking it up again; with the pointer
// cleared, a repeated call does nothing.
void Light::OnDisable() {
    if (_registeredIn) _registeredIn->Remove(*this);
    _registeredIn = nullptr;
}

}  // namespace Platform
