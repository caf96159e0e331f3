#pragma once

#include <vector>

#include "interactables/InteractableData.h"
#include "interactables/InteractableType.h"
#include "platform/data/Fields.h"

namespace Hypercasual::Template::GameplaySystem {

/// The catalogue: kind to entry. Authored as an object keyed by the kind's name
/// (`{"Jumper": {...}, "Box": {...}}`); `None` and unknown names are refused when it is read.
class InteractablesDictionary {
public:
    /// The kind's entry; a kind without one is an authoring error and throws `std::out_of_range`.
    const InteractableData& operator[](InteractableType type) const;
    const InteractableData* Find(InteractableType type) const;
    bool ContainsKey(InteractableType type) const { return Find(type) != nullptr; }
    const std::vector<std::pair<InteractableType, InteractableData>>& Entries() const { return _entries; }
    void Set(InteractableType type, InteractableData data);

private:
    std::vector<std::pair<InteractableType, InteractableData>> _entries;
};

}  // namespace Hypercasual::Template::GameplaySystem

namespace Platform {
template <>
struct Codec<Hypercasual::Template::GameplaySystem::InteractablesDictionary> {
    static void Read(const Json& j, Hypercasual::Template::GameplaySystem::InteractablesDictionary& v,
                     ReadContext& c);
    static Json Write(const Hypercasual::Template::GameplaySystem::InteractablesDictionary& v);
};
}  // namespace Platform
