#pragma once

namespace Platform {
class Engine;
}

namespace Walkers {

/// Gives the engine its mixer, once at start-up. Headless runs get the null mixer: no sound device, but
/// every sound still lasts exactly its length, so sound objects end on time. Other runs get the sound
/// device through SDL2_mixer, or SDL's silent dummy driver when there is no device (logged), or the null
/// mixer when even that fails (logged as an error). The engine must be destroyed before SDL is shut down.
void ChooseAudioMixer(Platform::Engine& engine, bool headless);

}  // namespace Walkers
