#pragma once

#include <filesystem>

#include "platform/scene/LayerTable.h"
#include "platform/scene/TagList.h"

namespace Platform {

/// The project's layers and tags, authored in `ProjectSettings/TagsAndLayers.json`:
/// `{"layers": ["Default", "TransparentFX", ...], "tags": ["Untagged", "MainCamera", ...]}`. `layers` holds
/// at most 32 names by index ("" leaves one unnamed); `tags` is optional. Names are unique.
struct TagsAndLayers {
    LayerTable layers = LayerTable::Defaults();
    TagList tags;

    /// Reads the file; malformed data (including a folder in its place) is a `DataError` naming the file
    /// and the JSON path.
    static TagsAndLayers Load(const std::filesystem::path& file);
    /// `Load` when anything exists at `file`, the defaults otherwise.
    static TagsAndLayers LoadIfPresent(const std::filesystem::path& file);
};

}  // namespace Platform
