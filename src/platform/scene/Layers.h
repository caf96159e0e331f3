#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/scene/LayerTable.h"

namespace Platform {

/// The current engine's physics layers (`Engine::layers()`, read from its project settings). With no engine
/// running, lookups answer from the built-in layers (`LayerTable::Defaults()`).
class Layers {
public:
    static constexpr int kCount = LayerTable::kCount;
    /// The layer's index, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty for an unnamed layer.
    static const std::string& LayerToName(int layer);
    /// A mask with the bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Replaces the current engine's table (tools, tests); needs a running engine.
    static void SetNames(const std::array<std::string, kCount>& names);
};

}  // namespace Platform
