#include "platform/scene/Layers.h"

namespace Platform {

namespace {
std::array<std::string, Layers::kCount> Defaults() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}
}  // namespace

std::array<std::string, Layers::kCount>& Layers::Table() {
    static std::array<std::string, kCount> names = Defaults();
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i) {
        if (t[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Table()[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void Layers::SetNames(const std::array<std::string, kCount>& names) {
    Table() = names;
}
void Layers::ResetToDefaults() {
    Table() = Defaults();
}

}  // namespace Platform
