/*
 * Keeps the answer only in the preferences, so every read goes back to them.
 */
#include "core/Consent.h"

#include "platform/services/PlayerPrefs.h"

namespace Hypercasual::Template {

int Consent::Value() {
    return Platform::PlayerPrefs::GetInt(kKey, kNotAnswered);
}

void Consent::Set(int answer) {
    Platform::PlayerPrefs::SetInt(kKey, answer);
}

}  // namespace Hypercasual::Template
