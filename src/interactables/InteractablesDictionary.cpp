/*
 * Stores one entry per kind in a vector searched from the front, and converts the catalogue to and
 * from a JSON object keyed by kind name. Reading resolves each key to a kind, decodes its value
 * and passes it to `Set`; writing walks the entries in the order they were first set.
 */
#include "interactables/InteractablesDictionary.h"

#include <stdexcept>
#include <string>

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::GameplaySystem {

// The pointer leads into the vector, so a later `Set` that adds a kind can leave it dangling.
const InteractableData* InteractablesDictionary::Find(InteractableType type) const {
    for (const auto& [t, data] : _entries) {
        if (t == type) return &data;
    }
    return nullptr;
}

const InteractableData& InteractablesDictionary::operator[](InteractableType type) const {
    if (const InteractableData* data = Find(type)) return *data;
    throw std::out_of_range("the interactable catalogue has no entry for " +
                            std::string(InteractableTypeName(type)));
}

void InteractablesDictionary::Set(InteractableType type, InteractableData data) {
    for (auto& [t, d] : _entries) {
        if (t == type) {
            // A kind already present is overwritten in place, keeping its position and the
            // one-entry-per-kind rule that `Find` relies on.
            d = std::move(data);
            return;
        }
    }
    _entries.emplace_back(type, std::move(data));
}

}  // namespace Hypercasual::Template::GameplaySystem

namespace Platform {

using Hypercasual::Template::GameplaySystem::InteractableData;
using Hypercasual::Template::GameplaySystem::InteractablesDictionary;
using Hypercasual::Template::GameplaySystem::InteractableType;

void Codec<InteractablesDictionary>::Read(const Json& j, InteractablesDictionary& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected an object of kind name to entry, found " + DescribeJsonType(j));
    // Starts from an empty catalogue, so kinds `v` held before do not survive the read.
    v = InteractablesDictionary{};
    const std::string base = c.path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Joined to the saved base and not to the current path: after "Jumper", "Box" still sits
        // beside it and not beneath it.
        c.path = JoinPath(base, it.key());
        const auto type = Hypercasual::Template::GameplaySystem::InteractableTypeFromName(it.key());
        // "None" has a row in the name table, so the lookup succeeds for it and it has to be
        // refused separately.
        if (!type || *type == InteractableType::None)
            c.Fail("'" + it.key() + "' is not a placeable kind (Jumper, Redirector, Thrower, Box, Hammer)");
        InteractableData data;
        Codec<InteractableData>::Read(it.value(), data, c);
        v.Set(*type, std::move(data));
    }
    // Gives the caller its own path back, so what it reports next is not placed under the last
    // kind.
    c.path = base;
}

Json Codec<InteractablesDictionary>::Write(const InteractablesDictionary& v) {
    Json out = Json::object();
    for (const auto& [type, data] : v.Entries())
        out[std::string(Hypercasual::Template::GameplaySystem::InteractableTypeName(type))] =
            Codec<InteractableData>::Write(data);
    return out;
}

}  // namespace Platform
