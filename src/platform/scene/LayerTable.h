#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

/// The names of the project's 32 physics layers; an unnamed layer has an empty name. Each engine holds one,
/// read from its project settings (`TagsAndLayers`); `Layers` answers from the current engine's.
class LayerTable {
public:
    static constexpr int kCount = 32;

    /// Every layer unnamed.
    LayerTable() = default;
    explicit LayerTable(std::array<std::string, kCount> names) : _names(std::move(names)) {}
    /// The built-in layers a project starts with: Default 0, TransparentFX 1, Ignore Raycast 2, Water 4,
    /// UI 5.
    static LayerTable Defaults();

    /// The layer's index, or -1 for an unknown (or empty) name.
    int NameToLayer(std::string_view name) const;
    /// The layer's name; empty for an unnamed layer or an index outside 0..31.
    const std::string& LayerToName(int layer) const;
    /// A mask with the bits of the named layers; unknown names add nothing.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    const std::array<std::string, kCount>& names() const { return _names; }

private:
    std::array<std::string, kCount> _names;
};

}  // namespace Platform
