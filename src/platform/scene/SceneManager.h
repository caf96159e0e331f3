#pragma once

#include "platform/scene/Scene.h"

namespace Platform {

/// Scene loading as the game asks for it; scenes are numbered by the build list.
class SceneManager {
public:
    /// Loads the scene at the end of this frame, replacing every loaded scene (kept objects stay).
    static void LoadScene(int buildIndex);
    static Scene& GetActiveScene();
    static int SceneCountInBuildSettings();
};

}  // namespace Platform
