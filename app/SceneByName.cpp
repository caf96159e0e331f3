/*
 * Turns a scene name into its position in the `scenes` array of scenes/build.json, reading the
 * list in order and stopping at the first path whose stem matches.
 */
#include "SceneByName.h"

#include "platform/data/Json.h"
#include "platform/data/FatalError.h"

namespace Walkers {

int SceneIndexByName(const std::filesystem::path& assetsRoot, const std::string& name) {
    const std::filesystem::path file = assetsRoot / "scenes" / "build.json";
    const Platform::Json json = Platform::ReadJsonFile(file);
    const auto scenes = json.find("scenes");
    if (scenes == json.end() || !scenes->is_array())
        throw Platform::DataError(file.string(), "/scenes", "expected an array of scene paths");
    std::string known;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        if (!(*scenes)[i].is_string())
            throw Platform::DataError(file.string(), "/scenes/" + std::to_string(i),
                                      "expected a scene path (string)");
        const std::string stem = std::filesystem::path((*scenes)[i].get<std::string>()).stem().string();
        // The comparison is exact and case matters. Entries after the match are not checked, and
        // of two paths with the same stem the earlier one wins.
        if (stem == name) return static_cast<int>(i);
        known += (known.empty() ? "" : ", ") + stem;
    }
    throw Platform::FatalError("--scene: no scene named '" + name + "' in the build list (" + known + ")");
}

}  // namespace Walkers
