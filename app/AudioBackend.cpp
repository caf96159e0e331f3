/*
 * Installs the engine's audio mixer: SDL's when the run is not headless and a device could be
 * opened, otherwise the null mixer.
 */
#include "AudioBackend.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioMixer.h"
#include "platform/audio/SdlAudioMixer.h"
#include "platform/loop/Engine.h"

namespace Walkers {

void ChooseAudioMixer(Platform::Engine& engine, bool headless) {
    Platform::AudioSystem& audio = engine.System<Platform::AudioSystem>();
    if (!headless) {
        if (auto device = Platform::SdlAudioMixer::OpenWithFallback()) {
            audio.SetMixer(std::move(device));
            // Leaving here keeps the null mixer below from replacing the device.
            return;
        }
    }
    audio.SetMixer(std::make_unique<Platform::NullAudioMixer>());
}

}  // namespace Walkers
