/*
 * Reads the stored consent answer afresh on each call, falling back to kNotAnswered.
 */
#include "services/Consent.h"

#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template::Services {

int Consent::Value() {
    return Platform::PlayerPrefs::GetInt(kKey, kNotAnswered);
}

}  // namespace Hypercasual::Template::Services
