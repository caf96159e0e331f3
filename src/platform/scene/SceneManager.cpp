#include "platform/scene/SceneManager.h"

#include "platform/loop/Engine.h"

namespace Platform {

void SceneManager::LoadScene(int buildIndex) {
    Engine::Current().LoadScene(buildIndex);
}
Scene& SceneManager::GetActiveScene() {
    return Engine::Current().ActiveScene();
}
int SceneManager::SceneCountInBuildSettings() {
    return Engine::Current().SceneCountInBuildSettings();
}

}  // namespace Platform
