/*
 * Asks the web page to persist files in Emscripten builds; elsewhere the call is empty.
 */
#include "platform/services/BrowserStorage.h"

#if defined(__EMSCRIPTEN__)
// web/library_walkers.js
extern "C" void walkers_web_persist();
#endif

namespace Platform::BrowserStorage {

void Persist() {
#if defined(__EMSCRIPTEN__)
    walkers_web_persist();
#endif
}

}  // namespace Platform::BrowserStorage
