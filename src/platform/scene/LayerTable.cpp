/*
 * Looks up layers by name or index in a fixed array, where a layer's position is its number.
 * GetMask builds on NameToLayer.
 */
#include "platform/scene/LayerTable.h"

namespace Platform {

LayerTable LayerTable::Defaults() {
    // Indices not assigned here, such as 3, stay empty and count as unnamed.
    std::array<std::string, kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return LayerTable(std::move(names));
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Without this, an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return _names[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (auto name : names) {
        const int layer = NameToLayer(name);
        // Default and UI give bits 0 and 5, a mask of 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace Platform
