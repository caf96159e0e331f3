/*
 * Turns a sound id into a playing object. Play looks the id up in SfxSettings, hangs a new object
 * under the given or default parent and copies the parameters to its audio source. The SfxMono
 * added last starts that source and later removes the object, and Played is raised once this is
 * done.
 */
#include "core/sfx/SfxController.h"

#include "core/sfx/SfxMono.h"
#include "core/sfx/SfxParent.h"
#include "core/sfx/SfxSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::Sfx {

Platform::AudioSource* SfxController::Play(const std::string& id) {
    return Play(SfxArgs(id));
}

Platform::AudioSource* SfxController::Play(const SfxArgs& args) {
    // Looked up first, so a missing sound leaves no silent object behind.
    const SfxParams* params = SfxSettings::Required().SfxParams().Find(args.id);
    if (!params) {
        Platform::Log::Error("No sfx id - " + args.id);
        return nullptr;
    }

    Platform::Transform* parent = args.parent ? args.parent : &SfxParent::Instance()->transform();
    Platform::GameObject* go = Platform::GameObject::Create("Sfx_" + args.id, parent);
    go->transform().SetLocalPosition(args.pos);

    auto* source = go->AddComponent<Platform::AudioSource>();
    source->playOnAwake = false;  // SfxMono starts it once it is configured
    source->clip = params->Clip();
    source->loop = params->Loop();
    source->volume = params->Volume();
    source->spatialBlend = params->Is3D() ? 1.0f : 0.0f;

    // Must follow the source's setup, because SfxMono fetches the source and plays it in Awake.
    go->AddComponent<SfxMono>();
    Played.Invoke(args.id);
    return source;
}

}  // namespace Hypercasual::Template::Sfx
