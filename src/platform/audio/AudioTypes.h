#pragma once

namespace Platform {

class TypeRegistry;

/// Registers `AudioSource`, `AudioListener` and `AudioClip` for authored data.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace Platform
