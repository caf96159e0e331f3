/*
 * Registers enabled environments with the render system, which decides which one is current.
 */
#include "platform/render/Environment.h"

#include "platform/data/Fields.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

// Null when there is no render system or it has no environment, so callers must check.
Environment* Environment::current() {
    const RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    return system ? system->environment() : nullptr;
}

void Environment::Reflect(Fields& fields) {
    fields("skyTopColor", skyTopColor)("skyHorizonColor", skyHorizonColor)("skyGroundColor", skyGroundColor)(
        "ambientSkyColor", ambientSkyColor)("ambientGroundColor", ambientGroundColor)(
        "ambientIntensity", ambientIntensity)("fogStart", fogStart)("fogEnd", fogEnd);
}

void Environment::OnEnable() {
    _registeredIn = &Engine::Current().System<RenderSystem>();
    _registeredIn->Add(*this);
}

void Environment::OnDisable() {
    // Uses the system remembered by `OnEnable`, not the current engine's; the null check makes a
    // repeated call harmless.
    if (_registeredIn) _registeredIn->Remove(*this);
    _registeredIn = nullptr;
}

}  // namespace Platform
