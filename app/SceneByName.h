#pragma once

#include <filesystem>
#include <string>

namespace Walkers {

/// The build index of the scene called `name` (its file name without extension) in the build list
/// under `assetsRoot`. An unknown name is a `FatalError` listing the names there are.
int SceneIndexByName(const std::filesystem::path& assetsRoot, const std::string& name);

}  // namespace Walkers
