/*
 * Forwards static layer lookups to the table picked on each call, so answers follow whichever
 * engine is current.
 */
#include "platform/scene/Layers.h"

#include "platform/scene/LayerTable.h"
#include "platform/scene/SceneHost.h"

namespace Platform {

namespace {
// The host is tested first because SceneHost::Current throws when none is alive; the fallback
// table is built once, on first need.
const LayerTable& Table() {
    if (SceneHost::HasCurrent()) return SceneHost::Current().layers();
    static const LayerTable defaults = LayerTable::Defaults();
    return defaults;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    return Table().NameToLayer(name);
}

const std::string& Layers::LayerToName(int layer) {
    return Table().LayerToName(layer);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    return Table().GetMask(names);
}

// Has no fallback: without a live host, Current throws a FatalError.
void Layers::SetNames(const std::array<std::string, kCount>& names) {
    SceneHost::Current().SetLayers(LayerTable(names));
}

}  // namespace Platform
