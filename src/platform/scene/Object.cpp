/*
 * Keeps a process-wide table of slots that turns handles into object pointers. Construction claims
 * a slot and destruction frees it for reuse. The generation in each slot tells its present owner
 * from earlier ones.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace Platform {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out so that a default handle is null.
struct Registry {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
};

// Built on first use, so objects constructed during static initialisation find it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() {
    Registry& r = TheRegistry();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    _handle = ObjectHandle{index, r.slots[index].generation};
}

Object::~Object() {
    Unregister();
}

void Object::Unregister() {
    // A cleared handle marks an object already unregistered, so the destructor may follow an
    // earlier call without freeing the slot twice.
    if (_handle.index == 0) return;
    Registry& r = TheRegistry();
    Slot& slot = r.slots[_handle.index];
    slot.object = nullptr;
    // After slot 3, generation 1 is freed, its next owner gets {3, 2}, and the old {3, 1} resolves
    // to null.
    ++slot.generation;
    r.freeSlots.push_back(_handle.index);
    _handle = ObjectHandle{};
}

Object* Object::Resolve(ObjectHandle handle) {
    const Registry& r = TheRegistry();
    if (handle.index == 0 || handle.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace Platform
