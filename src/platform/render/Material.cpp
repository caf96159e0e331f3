/*
 * Numbers materials as they are constructed and ties their authored keys to the fields.
 */
#include "platform/render/Material.h"

#include "platform/data/Fields.h"

namespace Platform {

Material::Material() {
    // Shared by all materials and raised before use, so the first id is 1.
    static std::uint32_t next = 0;
    _id = ++next;
}

void Material::Reflect(Fields& fields) {
    fields("color", color)("lit", lit)("transparent", transparent)("flatShading", flatShading)(
        "gloss", gloss)("water", water)("rippleColor", rippleColor)("rippleScale", rippleScale)(
        "rippleSpeed", rippleSpeed)("waveHeight", waveHeight);
}

}  // namespace Platform
