/*
 * Passes scene requests straight to the current host and keeps no state; without a live host,
 * Current throws a FatalError.
 */
#include "platform/scene/SceneManager.h"

#include "platform/scene/SceneHost.h"

namespace Platform {

void SceneManager::LoadScene(int buildIndex) {
    SceneHost::Current().LoadScene(buildIndex);
}
Scene& SceneManager::GetActiveScene() {
    return SceneHost::Current().ActiveScene();
}
int SceneManager::SceneCountInBuildSettings() {
    return SceneHost::Current().SceneCountInBuildSettings();
}

}  // namespace Platform
