/*
 * Makes the two audio components and the clip asset known to the type registry, one `Register`
 * call for each.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/TypeRegistry.h"

namespace Platform {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>();
    registry.Register<AudioListener>();
    registry.Register<AudioClip>();
}

}  // namespace Platform
