#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

/// The 32 named physics layers of the project (authored in ProjectSettings/TagsAndLayers.json).
class Layers {
public:
    static constexpr int kCount = 32;
    /// The layer's index, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty for an unnamed layer.
    static const std::string& LayerToName(int layer);
    /// A mask with the bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Replaces the table (the engine does this from the project settings).
    static void SetNames(const std::array<std::string, kCount>& names);
    static void ResetToDefaults();

private:
    static std::array<std::string, kCount>& Table();
};

}  // namespace Platform
